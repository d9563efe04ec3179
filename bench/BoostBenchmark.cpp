// Peer: a Boost.Signals2 signal whose slots store the value.
#include "bench/BenchSupport.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <vector>

namespace {

void BoostSignals2(benchmark::State& State) {
  const int Sinks = static_cast<int>(State.range(0));
  boost::signals2::signal<void(int)> Signal;
  std::vector<std::unique_ptr<TIntReceiver>> Receivers;
  for (int I = 0; I < Sinks; ++I) {
    Receivers.push_back(std::make_unique<TIntReceiver>());
    TIntReceiver* Receiver = Receivers.back().get();
    // The slot keeps a bare pointer, which stays good while the vector grows because each receiver
    // has its own heap allocation.
    Signal.connect([Receiver](int AValue) { Receiver->SetValue(AValue); });
  }
  int Value = 0;
  for (auto _ : State)
    Signal(++Value);
  // Slots run in connection order, so the last receiver is the last one reached; after 1,000
  // iterations it must hold 1000.
  if (Receivers.back()->Value != Value) State.SkipWithError("a receiver missed the last value");
  ReportPerSink(State, Sinks);
}
BENCHMARK(BoostSignals2)->Apply(SinkCounts);

} // namespace
