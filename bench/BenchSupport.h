// Shared by every delivery benchmark, so that all of them do the same work and report the same
// figure.
#pragma once

#include <benchmark/benchmark.h>

// The fan-outs every delivery benchmark runs with: one, ten and a hundred receivers.
inline void SinkCounts(benchmark::internal::Benchmark* Bench) {
  Bench->Arg(1)->Arg(10)->Arg(100)->ArgName("sinks");
}

// Reports the time of one delivery to one receiver ("per_sink", shown in seconds).
inline void ReportPerSink(benchmark::State& State, int Sinks) {
  State.counters["per_sink"] =
      benchmark::Counter(static_cast<double>(State.iterations()) * Sinks,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A receiver of the peers' signals: it stores the value, as our sinks' change events do.
struct TIntReceiver {
  void SetValue(int AValue) { Value = AValue; }
  int Value = 0;
};
