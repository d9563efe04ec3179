// Peer: a Qt 6 signal with direct connections to receivers whose slot stores the value.
#include "bench/BenchSupport.h"
#include "bench/QtPeer.h"

#include <memory>
#include <vector>

namespace {

void QtSignal(benchmark::State& State) {
  const int Sinks = static_cast<int>(State.range(0));
  TQtIntSender Sender;
  std::vector<std::unique_ptr<TQtIntReceiver>> Receivers;
  for (int I = 0; I < Sinks; ++I) {
    Receivers.push_back(std::make_unique<TQtIntReceiver>());
    // A direct connection runs the slot inside the emit itself, so no event loop is needed and the
    // value is stored before the next iteration starts.
    QObject::connect(&Sender, &TQtIntSender::ValueChanged, Receivers.back().get(),
                     &TQtIntReceiver::SetValue, Qt::DirectConnection);
  }
  int Value = 0;
  for (auto _ : State)
    Q_EMIT Sender.ValueChanged(++Value);
  if (Receivers.back()->Value != Value) State.SkipWithError("a receiver missed the last value");
  // Each iteration counts as one delivery per receiver: 1,000 iterations with 10 sinks are 10,000
  // deliveries.
  ReportPerSink(State, Sinks);
}
BENCHMARK(QtSignal)->Apply(SinkCounts);

} // namespace
