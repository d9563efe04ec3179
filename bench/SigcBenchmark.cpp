// Peer: a libsigc++ 3 signal whose slots store the value.
#include "bench/BenchSupport.h"

#include <sigc++/sigc++.h>

#include <memory>
#include <vector>

namespace {

void SigcSignal(benchmark::State& State) {
  const int Sinks = static_cast<int>(State.range(0));
  sigc::signal<void(int)> Signal;
  std::vector<std::unique_ptr<TIntReceiver>> Receivers;
  for (int I = 0; I < Sinks; ++I) {
    Receivers.push_back(std::make_unique<TIntReceiver>());
    // The slot refers to the receiver itself, not to a copy, so the receiver must stay at its
    // address until the last emit; the separate heap allocation ensures that while the vector
    // grows.
    Signal.connect(sigc::mem_fun(*Receivers.back(), &TIntReceiver::SetValue));
  }
  int Value = 0;
  for (auto _ : State)
    Signal.emit(++Value);
  if (Receivers.back()->Value != Value) State.SkipWithError("a receiver missed the last value");
  ReportPerSink(State, Sinks);
}
BENCHMARK(SigcSignal)->Apply(SinkCounts);

} // namespace
