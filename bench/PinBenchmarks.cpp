// Our side of the delivery benchmark: an integer source whose value changes on every iteration,
// feeding integer sinks whose change events store the value.
#include "bench/BenchSupport.h"
#include "stdtypes/QnStdTypes.h"

#include <memory>
#include <vector>

using namespace QnHost;

namespace {

// Binds a receiver to an integer sink's change event.
struct TPinReceiver : TIntReceiver {
  void Changed(TQnPin*, int32_t AValue) { SetValue(AValue); }
};

struct TFreePin {
  void operator()(TQnBasicPin* Pin) const { Free(Pin); }
};

void PinDelivery(benchmark::State& State) {
  const int Sinks = static_cast<int>(State.range(0));
  std::unique_ptr<TQnIntegerSourcePin, TFreePin> Source(New<TQnIntegerSourcePin>(nullptr));
  std::vector<std::unique_ptr<TPinReceiver>> Receivers;
  std::vector<std::unique_ptr<TQnIntegerSinkPin, TFreePin>> SinkPins;
  for (int I = 0; I < Sinks; ++I) {
    Receivers.push_back(std::make_unique<TPinReceiver>());
    SinkPins.emplace_back(New<TQnIntegerSinkPin>(
        nullptr, TQnIntegerChangeEvent::Of<&TPinReceiver::Changed>(Receivers.back().get()),
        nullptr));
    if (!SinkPins.back()->Connect(Source.get())) State.SkipWithError("link refused");
  }
  int32_t Value = 0;
  for (auto _ : State)
    Source->SetValue(++Value);
  if (Receivers.back()->Value != Value) State.SkipWithError("a receiver missed the last value");
  ReportPerSink(State, Sinks);
  SinkPins.clear(); // before the source, so that no link outlives either end
}
BENCHMARK(PinDelivery)->Apply(SinkCounts);

} // namespace
