// Typed sink pins: which operations they take, what they store and what they report.
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {

// Operations that none of the single-type sinks takes: no value, or a value of another class.
std::vector<TIntfRef<IQnNotifyOperation>> ForeignOperations() {
  // Each of these reaches the sink through the sink's own stream, so it is turned away by its
  // operation class and not by the stream. Even the float sink must ignore the real 1.5, because
  // its class here is TQnSuppliedSingleOperation.
  return {TIntfRef<IQnNotifyOperation>(New<TQnNotifyOperation>()),
          NewOperation<TQnClockOperation>(), NewOperation<TQnSuppliedRealOperation>(1.5),
          NewOperation<TQnSuppliedRealRangeOperation>(0, 1)};
}

// First must differ from TValue{}: the silent sink at the end starts at that default, and reading
// First back proves storing only if the two differ. The bool run therefore passes true first; its
// Second, false, equals the default.
template <class TSink, class TStream, class TOperation, class TEvent>
void CheckSingleTypeSink(typename TSink::TValue First, typename TSink::TValue Second) {
  using TValue = typename TSink::TValue;
  TChangeLog<TValue> Log;
  TObject CustomData;
  // Log and CustomData are declared before the sink, so both are still alive when the sink is
  // destroyed.
  auto Sink = Make<TSink>(nullptr, Log.template Event<TEvent>(), &CustomData);
  EXPECT_EQ(Sink->CustomData(), &CustomData);
  EXPECT_EQ(Sink->Value(), TValue{});

  // Second goes out twice to tell a sink that reports every value from one that reports only
  // changes: -7, 12, 12 must be logged in full, not as -7, 12.
  for (TValue Value : {First, Second, Second})
    DeliverTo<TStream>(Sink.get(), NewOperation<TOperation>(Value).Get());
  for (const auto& Operation : ForeignOperations())
    DeliverTo<TStream>(Sink.get(), Operation.Get());
  // Every value received is reported, the same one twice as well; the others change nothing.
  EXPECT_EQ(Log.Values, (std::vector<TValue>{First, Second, Second}));
  EXPECT_EQ(Log.Senders, std::vector<TQnPin*>(3, Sink.get()));
  EXPECT_EQ(Sink->Value(), Second);

  // Without an event the values are stored silently.
  auto Silent = Make<TSink>(nullptr, TEvent(), nullptr);
  DeliverTo<TStream>(Silent.get(), NewOperation<TOperation>(First).Get());
  EXPECT_EQ(Silent->Value(), First);
}

TEST(SinkPins, SingleTypeSinksStoreAndReportEveryValueOfTheirOperation) {
  CheckSingleTypeSink<TQnIntegerSinkPin, IQnIntegerStream, TQnSuppliedIntegerOperation,
                      TQnIntegerChangeEvent>(-7, 12);
  // Neither value fits in 32 bits, so a step through int32_t anywhere on the way would show up as
  // a wrong value.
  CheckSingleTypeSink<TQnInt64SinkPin, IQnInt64Stream, TQnSuppliedInt64Operation,
                      TQnInt64ChangeEvent>(INT64_MIN, INT64_C(1) << 40);
  // Both numbers are exact in binary, which lets the helper compare them with plain equality.
  CheckSingleTypeSink<TQnFloatSinkPin, IQnFloatStream, TQnSuppliedSingleOperation,
                      TQnFloatChangeEvent>(0.25f, -3.5f);
  CheckSingleTypeSink<TQnBoolSinkPin, IQnBoolStream, TQnSuppliedBoolOperation, TQnBoolChangeEvent>(
      true, false);
}

TEST(SinkPins, IntegerSinkTakesTheValueOfAValueRangeOperation) {
  TChangeLog<int32_t> Log;
  auto Sink = Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  // The arguments are value, minimum and maximum. The plain sink reports the 5 and has no use for
  // the bounds 0 and 9.
  DeliverTo<IQnIntegerStream>(Sink.get(),
                              NewOperation<TQnSuppliedIntValueRangeOperation>(5, 0, 9).Get());
  EXPECT_EQ(Log.Values, std::vector<int32_t>{5});
}

// What a ranged sink's two events report.
template <class TValue> struct TRangedLog {
  struct TData {
    TValue Value, Min, Max;
    // True only if the operation itself brought the range along with the value. A plain value is
    // reported with the bounds stored earlier and false here.
    bool RangesFilled;
    friend bool operator==(const TData&, const TData&) = default;
  };
  struct TRange {
    TValue Min, Max;
    friend bool operator==(const TRange&, const TRange&) = default;
  };
  void DataChanged(TQnPin*, TValue Value, TValue Min, TValue Max, bool RangesFilled) {
    Data.push_back({Value, Min, Max, RangesFilled});
  }
  void RangeChanged(TQnPin*, TValue Min, TValue Max) { Ranges.push_back({Min, Max}); }
  std::vector<TData> Data;
  std::vector<TRange> Ranges;
};

// The operations are built from small integer literals, so one body serves both int32_t and
// int64_t. The order of deliveries matters, since each expected row depends on the range left by
// the ones before it.
template <class TSink, class TRangedStream, class TStream, class TValueRange, class TRange,
          class TPlain, class TDataEvent, class TRangeEvent>
void CheckRangedSink() {
  using TValue = typename TSink::TValue;
  using TLog = TRangedLog<TValue>;
  TLog Log;
  auto Sink = Make<TSink>(nullptr, TDataEvent::template Of<&TLog::DataChanged>(&Log),
                          TRangeEvent::template Of<&TLog::RangeChanged>(&Log), nullptr);
  // Plain values before any range: reported with an empty range, unfilled.
  DeliverTo<TStream>(Sink.get(), NewOperation<TPlain>(3).Get());
  DeliverTo<TStream>(Sink.get(), NewOperation<TPlain>(3).Get());
  // Either stream takes every one of the three operations.
  DeliverTo<TRangedStream>(Sink.get(), NewOperation<TValueRange>(4, -10, 10).Get());
  // A range alone, sent over the plain stream: it replaces -10..10 by -1..1 and calls only the
  // range event, so Data gains no row.
  DeliverTo<TStream>(Sink.get(), NewOperation<TRange>(-1, 1).Get());
  DeliverTo<TRangedStream>(Sink.get(), NewOperation<TPlain>(6).Get());
  // A real value range is foreign to both integer sinks: it must add no row and leave 6 and -1..1
  // in place.
  DeliverTo<TRangedStream>(Sink.get(),
                           NewOperation<TQnSuppliedRealValueRangeOperation>(1, 2, 3).Get());

  EXPECT_EQ(Log.Data,
            (std::vector<typename TLog::TData>{
                {3, 0, 0, false}, {3, 0, 0, false}, {4, -10, 10, true}, {6, -1, 1, false}}));
  // The range that came with the value 4 is missing here on purpose: it was reported through the
  // data event, and the range event fires for a range alone.
  EXPECT_EQ(Log.Ranges, (std::vector<typename TLog::TRange>{{-1, 1}}));
  EXPECT_EQ(Sink->Value(), 6);
  EXPECT_EQ(Sink->Min(), -1);
  EXPECT_EQ(Sink->Max(), 1);
}

TEST(SinkPins, RangedSinksTellValueWithRangeRangeAloneAndPlainValueApart) {
  CheckRangedSink<TQnIntAndRangedSinkPin, IQnIntRangedStream, IQnIntegerStream,
                  TQnSuppliedIntValueRangeOperation, TQnSuppliedIntRangeOperation,
                  TQnSuppliedIntegerOperation, TQnIntValueRangeChangeEvent,
                  TQnIntRangeChangeEvent>();
  CheckRangedSink<TQnInt64AndRangedSinkPin, IQnInt64RangedStream, IQnInt64Stream,
                  TQnSuppliedInt64ValueRangeOperation, TQnSuppliedInt64RangeOperation,
                  TQnSuppliedInt64Operation, TQnInt64ValueRangeChangeEvent,
                  TQnInt64RangeChangeEvent>();
}

} // namespace
