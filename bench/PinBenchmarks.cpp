// Our side of the delivery benchmark: an integer source whose value changes on every iteration,
// feeding integer sinks whose change events store the value; the same through a state link and
// through a converter; several threads sending on sources of their own and on one source; a
// sender while another thread links and unlinks a sink of the same source; and a plain virtual
// call per receiver, the floor of any fan-out, also from several threads at once (what the
// machine gives threads that share nothing, and threads that write into the same receivers).
#include "bench/BenchSupport.h"
#include "stdtypes/QnStdTypes.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace QnHost;

namespace {

// Binds a receiver to an integer sink's change event.
struct TPinReceiver : TIntReceiver {
  void Changed(TQnPin*, int32_t AValue) { SetValue(AValue); }
  void ChangedFloat(TQnPin*, float AValue) { SetValue(static_cast<int>(AValue)); }
};

struct TFreePin {
  void operator()(TQnBasicPin* Pin) const { Free(Pin); }
};
using TSinkRef = std::unique_ptr<TQnIntegerSinkPin, TFreePin>;

// A source and its sinks with their receivers; the sinks go before the source.
struct TFanOut {
  explicit TFanOut(int Sinks) : Source(New<TQnIntegerSourcePin>(nullptr)) {
    for (int I = 0; I < Sinks; ++I) {
      Receivers.push_back(std::make_unique<TPinReceiver>());
      SinkPins.emplace_back(New<TQnIntegerSinkPin>(
          nullptr, TQnIntegerChangeEvent::Of<&TPinReceiver::Changed>(Receivers.back().get()),
          nullptr));
    }
  }
  ~TFanOut() { SinkPins.clear(); }
  bool LinkAll() {
    for (TSinkRef& Sink : SinkPins)
      if (!Sink->Connect(Source.get())) return false;
    return true;
  }
  std::unique_ptr<TQnIntegerSourcePin, TFreePin> Source;
  std::vector<std::unique_ptr<TPinReceiver>> Receivers;
  std::vector<TSinkRef> SinkPins;
};

void PinDelivery(benchmark::State& State) {
  const int Sinks = static_cast<int>(State.range(0));
  TFanOut FanOut(Sinks);
  if (!FanOut.LinkAll()) State.SkipWithError("link refused");
  int32_t Value = 0;
  for (auto _ : State)
    FanOut.Source->SetValue(++Value);
  if (FanOut.Receivers.back()->Value != Value)
    State.SkipWithError("a receiver missed the last value");
  ReportPerSink(State, Sinks);
}
BENCHMARK(PinDelivery)->Apply(SinkCounts);

// Ten members of a state link with the source.
void PinDeliveryThroughStateLink(benchmark::State& State) {
  const int Members = static_cast<int>(State.range(0));
  TFanOut FanOut(Members);
  for (TSinkRef& Sink : FanOut.SinkPins)
    Sink->JoinStateByName("BenchLink");
  FanOut.Source->JoinStateByName("BenchLink");
  int32_t Value = 0;
  for (auto _ : State)
    FanOut.Source->SetValue(++Value);
  if (FanOut.Receivers.back()->Value != Value)
    State.SkipWithError("a member missed the last value");
  ReportPerSink(State, Members);
  FanOut.Source->Disconnect();
}
BENCHMARK(PinDeliveryThroughStateLink)->Arg(10)->ArgName("members");

// One float sink behind the standard integer-to-float converter.
void PinDeliveryThroughConverter(benchmark::State& State) {
  std::unique_ptr<TQnIntegerSourcePin, TFreePin> Source(New<TQnIntegerSourcePin>(nullptr));
  TPinReceiver Receiver;
  std::unique_ptr<TQnFloatSinkPin, TFreePin> Sink(New<TQnFloatSinkPin>(
      nullptr, TQnFloatChangeEvent::Of<&TPinReceiver::ChangedFloat>(&Receiver), nullptr));
  if (!Sink->Connect(Source.get()) || !Sink->GetFormatConverter())
    State.SkipWithError("no converter between the pins");
  int32_t Value = 0;
  for (auto _ : State)
    Source->SetValue(++Value);
  // Above 2^24 a float no longer holds every integer: the sink gets the value rounded.
  if (Receiver.Value != static_cast<int>(static_cast<float>(Value)))
    State.SkipWithError("the sink missed the last value");
  Sink.reset();
}
BENCHMARK(PinDeliveryThroughConverter);

// Reports the iterations of this thread per second ("deliveries", summed over the threads).
void ReportDeliveries(benchmark::State& State) {
  State.counters["deliveries"] =
      benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}

// Each thread sends on a source of its own with 10 sinks.
void PinThreadsOwnSources(benchmark::State& State) {
  TFanOut FanOut(10);
  if (!FanOut.LinkAll()) State.SkipWithError("link refused");
  int32_t Value = 0;
  for (auto _ : State)
    FanOut.Source->SetValue(++Value);
  ReportDeliveries(State);
}
BENCHMARK(PinThreadsOwnSources)->ThreadRange(1, 8)->UseRealTime();

// Every thread sends on one shared source with 10 sinks.
TFanOut* SharedFanOut = nullptr;
void PinThreadsOneSource(benchmark::State& State) {
  if (State.thread_index() == 0) {
    SharedFanOut = new TFanOut(10);
    if (!SharedFanOut->LinkAll()) State.SkipWithError("link refused");
  }
  int32_t Value = State.thread_index() << 24;
  for (auto _ : State)
    SharedFanOut->Source->SetValue(++Value);
  ReportDeliveries(State);
  if (State.thread_index() == 0) {
    delete SharedFanOut;
    SharedFanOut = nullptr;
  }
}
BENCHMARK(PinThreadsOneSource)->ThreadRange(1, 8)->UseRealTime();

// A sender on a source of 10 sinks while another thread links and unlinks an eleventh sink of
// the same source as fast as it can.
void PinDeliveryWhileLinking(benchmark::State& State) {
  TFanOut FanOut(10);
  if (!FanOut.LinkAll()) State.SkipWithError("link refused");
  TPinReceiver ExtraReceiver;
  TSinkRef Extra(New<TQnIntegerSinkPin>(
      nullptr, TQnIntegerChangeEvent::Of<&TPinReceiver::Changed>(&ExtraReceiver), nullptr));
  // The linker's stop flag and count on a line of their own: one that the sender's frame shares
  // would charge the sender for the benchmark's own counting.
  struct alignas(64) TLinkerControl {
    std::atomic<bool> Stop{false};
    std::atomic<long> Links{0};
  } Control;
  std::thread Linker([&] {
    while (!Control.Stop.load(std::memory_order_relaxed)) {
      Extra->Connect(FanOut.Source.get());
      Extra->Connect(nullptr);
      Control.Links.fetch_add(1, std::memory_order_relaxed);
    }
  });
  int32_t Value = 0;
  for (auto _ : State)
    FanOut.Source->SetValue(++Value);
  Control.Stop.store(true);
  Linker.join();
  if (FanOut.Receivers.back()->Value != Value)
    State.SkipWithError("a steady receiver missed the last value");
  State.counters["links"] = benchmark::Counter(static_cast<double>(Control.Links.load()));
  ReportPerSink(State, 10);
}
BENCHMARK(PinDeliveryWhileLinking)->UseRealTime();

// The floor: one virtual call per receiver.
struct IValueReceiver {
  virtual ~IValueReceiver() = default;
  virtual void SetValue(int AValue) = 0;
};
struct TVirtualReceiver : IValueReceiver {
  void SetValue(int AValue) override { Value = AValue; }
  int Value = 0;
};

// Receivers of their own, called in turn with each new value for as long as State runs.
void CallVirtualReceivers(benchmark::State& State, int Sinks) {
  std::vector<std::unique_ptr<IValueReceiver>> Receivers;
  for (int I = 0; I < Sinks; ++I)
    Receivers.push_back(std::make_unique<TVirtualReceiver>());
  int Value = 0;
  for (auto _ : State) {
    ++Value;
    for (const std::unique_ptr<IValueReceiver>& Receiver : Receivers) {
      IValueReceiver* Target = Receiver.get();
      benchmark::DoNotOptimize(Target);
      Target->SetValue(Value);
    }
  }
}

void VirtualCall(benchmark::State& State) {
  const int Sinks = static_cast<int>(State.range(0));
  CallVirtualReceivers(State, Sinks);
  ReportPerSink(State, Sinks);
}
BENCHMARK(VirtualCall)->Apply(SinkCounts);

// What the machine itself gives several threads: each makes the plain virtual calls into 10
// receivers of its own, as PinThreadsOwnSources delivers to 10 sinks of its own.
void VirtualCallThreads(benchmark::State& State) {
  CallVirtualReceivers(State, 10);
  ReportDeliveries(State);
}
BENCHMARK(VirtualCallThreads)->ThreadRange(1, 8)->UseRealTime();

// What the machine gives several threads that write into the same receivers: every thread makes
// the plain virtual calls into one shared set of 10, as PinThreadsOneSource delivers to 10 shared
// sinks. Each receiver has a cache line of its own, as each sink pin has, so the figure is the
// cost of handing those lines from core to core, the floor of any delivery that stores the value.
struct alignas(64) TSharedVirtualReceiver : IValueReceiver {
  void SetValue(int AValue) override { Value = AValue; }
  int Value = 0;
};
std::vector<std::unique_ptr<IValueReceiver>>* SharedReceivers = nullptr;
void VirtualCallThreadsOneTarget(benchmark::State& State) {
  if (State.thread_index() == 0) {
    SharedReceivers = new std::vector<std::unique_ptr<IValueReceiver>>;
    for (int I = 0; I < 10; ++I)
      SharedReceivers->push_back(std::make_unique<TSharedVirtualReceiver>());
  }
  int Value = State.thread_index() << 24;
  for (auto _ : State) {
    ++Value;
    for (const std::unique_ptr<IValueReceiver>& Receiver : *SharedReceivers) {
      IValueReceiver* Target = Receiver.get();
      benchmark::DoNotOptimize(Target);
      Target->SetValue(Value);
    }
  }
  ReportDeliveries(State);
  if (State.thread_index() == 0) {
    delete SharedReceivers;
    SharedReceivers = nullptr;
  }
}
BENCHMARK(VirtualCallThreadsOneTarget)->ThreadRange(1, 8)->UseRealTime();

} // namespace
