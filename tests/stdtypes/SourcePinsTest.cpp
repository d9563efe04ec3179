// Typed source pins: what they send, when, and to which of a handler's streams.
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QnHost;

namespace {

using TIntegerProbe = TProbeSinkPin<IQnIntegerStream>;
using TFloatProbe = TProbeSinkPin<IQnFloatStream>;

TEST(SourcePins, NewLinkReceivesTheCurrentValueInTheDeliveryThatAnnouncesIt) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  Source->SetValue(7);
  auto Probe = Make<TIntegerProbe>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  ASSERT_EQ(Probe->Deliveries.size(), 1u);
  const TDelivery& Announcing = Probe->Deliveries[0];
  EXPECT_EQ(Announcing.State, nsNewLink | nsLastIteration);
  EXPECT_EQ(Announcing.DataTypeID, IQnIntegerStream::IID);
  ASSERT_NE(Announcing.As<TQnSuppliedIntegerOperation>(), nullptr) << Announcing.ClassName();
  EXPECT_EQ(Announcing.As<TQnSuppliedIntegerOperation>()->Value, 7);

  // A sink linked after several changes sees only the latest value.
  Source->SetValue(8);
  Source->SetValue(9);
  TChangeLog<int32_t> Log;
  auto Late = Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  ASSERT_TRUE(Late->Connect(Source.get()));
  EXPECT_EQ(Log.Values, std::vector<int32_t>{9});
}

TEST(SourcePins, SetValueSendsOnlyAChange) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  TChangeLog<int32_t> Log;
  auto Sink = Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  ASSERT_TRUE(Sink->Connect(Source.get()));
  Log.Values.clear(); // the value announced with the link
  for (int32_t Value : {0, 5, 5, -1, -1, 0})
    Source->SetValue(Value);
  EXPECT_EQ(Log.Values, (std::vector<int32_t>{5, -1, 0}));
  EXPECT_EQ(Source->Value(), 0);
}

// A single-type source linked to the sink of its type: the current value on the link, then each
// change once.
template <class TSource, class TSink, class TEvent, class TValue>
void CheckSourceFeedsItsSink(TValue Initial, std::vector<TValue> Sent,
                             std::vector<TValue> Arrives) {
  auto Source = Make<TSource>(nullptr);
  Source->SetValue(Initial);
  TChangeLog<TValue> Log;
  auto Sink = Make<TSink>(nullptr, Log.template Event<TEvent>(), nullptr);
  ASSERT_TRUE(Sink->Connect(Source.get()));
  EXPECT_EQ(Sink->GetFormatConverter(), nullptr);
  for (TValue Value : Sent)
    Source->SetValue(Value);
  Arrives.insert(Arrives.begin(), Initial);
  EXPECT_EQ(Log.Values, Arrives);
}

TEST(SourcePins, BoolAndInt64SourcesFeedTheirSinksDirectly) {
  CheckSourceFeedsItsSink<TQnBoolSourcePin, TQnBoolSinkPin, TQnBoolChangeEvent>(
      true, {true, false, false, true}, {false, true});
  CheckSourceFeedsItsSink<TQnInt64SourcePin, TQnInt64SinkPin, TQnInt64ChangeEvent>(
      INT64_MIN, {INT64_MIN, INT64_MAX, INT64_MAX, 0}, {INT64_MAX, 0});
}

TEST(SourcePins, NaNIsNeverANewValue) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  auto Float = Make<TQnFloatSourcePin>(nullptr);
  auto Real = Make<TQnRealSourcePin>(nullptr);
  auto FloatProbe = Make<TFloatProbe>();
  auto RealProbe = Make<TProbeSinkPin<IQnRealStream>>();
  ASSERT_TRUE(FloatProbe->Connect(Float.get()));
  ASSERT_TRUE(RealProbe->Connect(Real.get()));
  Float->SetValue(1.5f);
  Real->SetValue(2.5);
  Float->SetValue(static_cast<float>(NaN));
  Real->SetValue(NaN);
  EXPECT_EQ(Float->Value(), 1.5f);
  EXPECT_EQ(Real->Value(), 2.5);
  EXPECT_EQ(FloatProbe->Deliveries.size(), 2u); // the new link and 1.5
  EXPECT_EQ(RealProbe->Deliveries.size(), 2u);  // the new link and 2.5
}

TEST(SourcePins, AStoredNaNGivesWayToTheNextNumber) {
  // SubmitValueRange stores without comparing, so it can leave a NaN behind.
  auto Source = Make<TQnRealRangedSourcePin>(nullptr);
  auto Probe = Make<TProbeSinkPin<IQnRealStream>>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  Source->SubmitValueRange(std::numeric_limits<double>::quiet_NaN(), 0, 1);
  Source->SetValue(0.5);
  EXPECT_EQ(Source->Value(), 0.5);
  ASSERT_EQ(Probe->Deliveries.size(), 3u);
  EXPECT_EQ(Probe->Deliveries[2].As<TQnSuppliedRealOperation>()->Value, 0.5);
}

TEST(SourcePins, SubmitRealSendsWithoutStoring) {
  auto Source = Make<TQnRealSourcePin>(nullptr);
  auto Probe = Make<TProbeSinkPin<IQnRealStream>>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  Source->SubmitReal(3.0);
  EXPECT_EQ(Source->Value(), 0.0);
  Source->SetValue(3.0);
  ASSERT_EQ(Probe->Deliveries.size(), 3u);
  EXPECT_EQ(Probe->Deliveries[1].As<TQnSuppliedRealOperation>()->Value, 3.0);
  EXPECT_EQ(Probe->Deliveries[2].As<TQnSuppliedRealOperation>()->Value, 3.0);
}

TEST(SourcePins, RealSourceSendsRealToARealHandlerEvenWhenItTakesFloatToo) {
  auto Source = Make<TQnRealSourcePin>(nullptr);
  auto Probe = Make<TProbeSinkPin<IQnFloatStream, IQnRealStream>>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  Source->SetValue(1.25);
  ASSERT_EQ(Probe->Deliveries.size(), 2u);
  for (const TDelivery& Delivery : Probe->Deliveries)
    EXPECT_EQ(Delivery.ClassName(), "TQnSuppliedRealOperation");
  EXPECT_EQ(Probe->Deliveries[1].As<TQnSuppliedRealOperation>()->Value, 1.25);
}

TEST(SourcePins, RealSourceTurnsRealValuesIntoSinglesForAFloatOnlyHandler) {
  auto Source = Make<TQnRealRangedSourcePin>(nullptr);
  Source->SubmitValueRange(0.75, 0, 1);
  auto Probe = Make<TFloatProbe>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  // Rounded to nearest: truncating this value would give 1.
  const double JustAboveHalfAStep = 1 + std::ldexp(1.0, -24) + std::ldexp(1.0, -30);
  Source->SubmitValueRange(JustAboveHalfAStep, -5, 5);
  Source->SubmitRange(-1, 1);

  ASSERT_EQ(Probe->Deliveries.size(), 3u);
  const TDelivery& NewLink = Probe->Deliveries[0];
  ASSERT_EQ(NewLink.ClassName(), "TQnSuppliedSingleOperation");
  EXPECT_EQ(NewLink.As<TQnSuppliedSingleOperation>()->Value, 0.75f);
  const TDelivery& ValueRange = Probe->Deliveries[1];
  ASSERT_EQ(ValueRange.ClassName(), "TQnSuppliedSingleOperation");
  EXPECT_EQ(ValueRange.As<TQnSuppliedSingleOperation>()->Value, 1 + std::ldexp(1.0f, -23));
  const TDelivery& Range = Probe->Deliveries[2];
  ASSERT_EQ(Range.ClassName(), "TQnSuppliedRealRangeOperation");
  EXPECT_EQ(Range.As<TQnSuppliedRealRangeOperation>()->Min, -1);
  EXPECT_EQ(Range.As<TQnSuppliedRealRangeOperation>()->Max, 1);
}

TEST(SourcePins, RangedSettersSendTheRangeAloneOrTheValueWithItsRange) {
  auto Source = Make<TQnRealRangedSourcePin>(nullptr);
  auto Probe = Make<TProbeSinkPin<IQnRealRangedStream>>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  Source->SetMin(-2);
  Source->SetMin(-2);
  Source->SetMax(4);
  Source->SetValue(3);
  Source->SetValue(3);

  ASSERT_EQ(Probe->Deliveries.size(), 4u);
  auto* NewLink = Probe->Deliveries[0].As<TQnSuppliedRealValueRangeOperation>();
  ASSERT_NE(NewLink, nullptr);
  EXPECT_EQ(NewLink->Value, 0);
  auto* MinOnly = Probe->Deliveries[1].As<TQnSuppliedRealRangeOperation>();
  ASSERT_NE(MinOnly, nullptr);
  EXPECT_EQ(MinOnly->Min, -2);
  EXPECT_EQ(MinOnly->Max, 0);
  auto* MaxToo = Probe->Deliveries[2].As<TQnSuppliedRealRangeOperation>();
  ASSERT_NE(MaxToo, nullptr);
  EXPECT_EQ(MaxToo->Max, 4);
  auto* Value = Probe->Deliveries[3].As<TQnSuppliedRealValueRangeOperation>();
  ASSERT_NE(Value, nullptr);
  EXPECT_EQ(Value->Value, 3);
  EXPECT_EQ(Value->Min, -2);
  EXPECT_EQ(Value->Max, 4);
}

// Records what a pin notification event is handed, and answers with a chosen result.
struct TNotificationLog {
  TQnNotifyResult Notified(IQnIntegerStream* Handler, PDataTypeID, IQnNotifyOperation* Operation,
                           TQnNotifyState State) {
    Handlers.push_back(Handler);
    Operations.push_back(TIntfRef<IQnNotifyOperation>(Operation));
    States.push_back(State);
    return nrDataChanged;
  }
  std::vector<IQnIntegerStream*> Handlers;
  std::vector<TIntfRef<IQnNotifyOperation>> Operations;
  std::vector<TQnNotifyState> States;
};

TEST(SourcePins, PinNotificationEventTakesOverEveryDelivery) {
  TNotificationLog Log;
  auto Source = Make<TQnIntegerSourcePin>(
      nullptr, TQnIntegerPinNotificationEvent::Of<&TNotificationLog::Notified>(&Log));
  auto Probe = Make<TIntegerProbe>();
  ASSERT_TRUE(Probe->Connect(Source.get()));
  Source->SetValue(4);

  EXPECT_TRUE(Probe->Deliveries.empty());
  ASSERT_EQ(Log.States.size(), 2u);
  EXPECT_EQ(Log.States[0], nsNewLink | nsLastIteration);
  EXPECT_EQ(Log.Handlers[0], Supports<IQnIntegerStream>(StreamOf(Probe.get())).Get());
  EXPECT_EQ(OperationAs<TQnSuppliedIntegerOperation>(Log.Operations[1].Get())->Value, 4);

  // The event's answer is the delivery's answer.
  const TGUID ID = IQnIntegerStream::IID;
  EXPECT_EQ(Source->SubmitValue(StreamOf(Probe.get()), &ID, Log.Operations[1].Get(), 0),
            nrDataChanged);
}

TEST(SourcePins, OnlyTheIntegerPinPassesTheHandlersAnswerBack) {
  auto Operation = NewOperation<TQnSuppliedIntegerOperation>(1);
  auto IntegerProbe = Make<TIntegerProbe>();
  auto FloatProbe = Make<TFloatProbe>();
  IntegerProbe->Result = FloatProbe->Result = nrDataChanged;
  auto Integer = Make<TQnIntegerSourcePin>(nullptr);
  auto Float = Make<TQnFloatSourcePin>(nullptr);
  const TGUID IntegerID = IQnIntegerStream::IID, FloatID = IQnFloatStream::IID;
  EXPECT_EQ(Integer->SubmitValue(StreamOf(IntegerProbe.get()), &IntegerID, Operation.Get(), 0),
            nrDataChanged);
  EXPECT_EQ(Float->SubmitValue(StreamOf(FloatProbe.get()), &FloatID, Operation.Get(), 0), 0);
  // A handler without the pin's stream gets nothing.
  EXPECT_EQ(Integer->SubmitValue(StreamOf(FloatProbe.get()), &IntegerID, Operation.Get(), 0), 0);
  EXPECT_EQ(FloatProbe->Deliveries.size(), 1u);
}

// Sends on through its own SubmitValue, counting each call.
class TCountingIntegerSourcePin : public TQnIntegerSourcePin {
  QN_CLASS(TCountingIntegerSourcePin)
public:
  using TQnIntegerSourcePin::TQnIntegerSourcePin;
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override {
    ++Submits;
    return TQnIntegerSourcePin::SubmitValue(Handler, DataTypeID, Operation, State);
  }
  int Submits = 0;
};
QN_DEFINE_CLASS(TCountingIntegerSourcePin, TQnIntegerSourcePin);

// Deliveries answer as the submit function does: a sink that reports changed data moves behind
// the other sink of an integer source, not of a float source; and a class derived from a typed
// source is served by its own SubmitValue.
TEST(SourcePins, DeliveriesAnswerAndSubmitAsTheSourcesSubmitFunction) {
  auto Integer = Make<TQnIntegerSourcePin>(nullptr);
  auto Float = Make<TQnFloatSourcePin>(nullptr);
  auto IntegerChanging = Make<TIntegerProbe>(), IntegerSteady = Make<TIntegerProbe>();
  auto FloatChanging = Make<TFloatProbe>(), FloatSteady = Make<TFloatProbe>();
  IntegerChanging->Result = FloatChanging->Result = nrDataChanged;
  ASSERT_TRUE(IntegerChanging->Connect(Integer.get()));
  ASSERT_TRUE(IntegerSteady->Connect(Integer.get()));
  ASSERT_TRUE(FloatChanging->Connect(Float.get()));
  ASSERT_TRUE(FloatSteady->Connect(Float.get()));
  Integer->SetValue(1);
  Float->SetValue(1);
  EXPECT_EQ(Integer->GetSinkPin(0), IntegerSteady.get());
  EXPECT_EQ(Float->GetSinkPin(0), FloatChanging.get());
  ASSERT_EQ(IntegerChanging->Deliveries.size(), 2u);
  EXPECT_EQ(IntegerChanging->Deliveries[1].As<TQnSuppliedIntegerOperation>()->Value, 1);

  auto Counting = Make<TCountingIntegerSourcePin>(nullptr);
  TChangeLog<int32_t> Log;
  auto Sink = Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  ASSERT_TRUE(Sink->Connect(Counting.get()));
  Counting->SetValue(5);
  Counting->SetValue(6);
  EXPECT_EQ(Counting->Submits, 3); // the new link and two values
  EXPECT_EQ(Log.Values, (std::vector<int32_t>{0, 5, 6}));
}

// Each value goes in an operation of its own: one a receiver kept still carries its value after
// later ones (the source makes its next operation anew only from one nobody kept), every value
// has a new id, and a sink of a class derived from a standard sink is served through its own
// DispatchData, while a standard sink of exactly its class takes the value straight.
TEST(SourcePins, EachValueGoesInAnOperationOfItsOwnToEverySinkClass) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  auto Keeping = Make<TIntegerProbe>();
  auto Recording = Make<TIdRecordingSinkPin>();
  TChangeLog<int32_t> Log;
  auto Standard = Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  ASSERT_TRUE(Recording->Connect(Source.get()));
  ASSERT_TRUE(Standard->Connect(Source.get()));
  for (int32_t Value = 1; Value <= 3; ++Value)
    Source->SetValue(Value);
  ASSERT_TRUE(Keeping->Connect(Source.get()));
  for (int32_t Value = 4; Value <= 6; ++Value)
    Source->SetValue(Value);

  std::vector<int32_t> Kept;
  for (const TDelivery& Delivery : Keeping->Deliveries)
    Kept.push_back(Delivery.As<TQnSuppliedIntegerOperation>()->Value);
  EXPECT_EQ(Kept, (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(Log.Values, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Recording->Value(), 6);
  ASSERT_EQ(Recording->Ids.size(), 7u); // the new link and six values
  for (std::size_t I = 1; I < Recording->Ids.size(); ++I)
    EXPECT_NE(Recording->Ids[I], Recording->Ids[I - 1]) << "value " << I;

  // An operation of a class derived from the source's own reaches the standard sink too.
  Source->Notify(NewOperation<TQnSuppliedIntValueRangeOperation>(9, 0, 10).Get());
  EXPECT_EQ(Log.Values.back(), 9);
  EXPECT_EQ(Recording->Value(), 9);
}

struct TClockLog {
  TQnNotifyResult Ticked(TQnPin* Sender, PDataTypeID, IQnNotifyOperation* Operation,
                         TQnNotifyState) {
    Senders.push_back(Sender);
    Operations.push_back(TIntfRef<IQnNotifyOperation>(Operation));
    return nrDataChanged;
  }
  std::vector<TQnPin*> Senders;
  std::vector<TIntfRef<IQnNotifyOperation>> Operations;
};

TEST(SourcePins, ClockTicksPassValueLinksUnchangedAndReachOnlyClockHandlers) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  auto Probe = Make<TIntegerProbe>();
  TChangeLog<int32_t> Log;
  auto Sink = Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  ASSERT_TRUE(Probe->Connect(Source.get()));
  ASSERT_TRUE(Sink->Connect(Source.get()));
  Source->Clock();
  ASSERT_EQ(Probe->Deliveries.size(), 2u);
  EXPECT_EQ(Probe->Deliveries[1].ClassName(), "TQnClockOperation");
  EXPECT_EQ(Log.Values.size(), 1u); // only the new link's value: a tick carries none

  // A clock delivery addressed to a clock source pin reaches its clock event.
  TClockLog Ticks;
  auto Clock = Make<TQnClockSourcePin>(
      nullptr, TQnClockPinNotificationEvent::Of<&TClockLog::Ticked>(&Ticks));
  auto Tick = NewOperation<TQnClockOperation>();
  const TGUID ClockID = IQnClockStream::IID;
  EXPECT_EQ(Source->SubmitClock(StreamOf(Clock.get()), &ClockID, Tick.Get(), 0), 0);
  EXPECT_EQ(Source->SubmitClock(StreamOf(Probe.get()), &ClockID, Tick.Get(), 0), 0);
  ASSERT_EQ(Ticks.Senders.size(), 1u);
  EXPECT_EQ(Ticks.Senders[0], Clock.get());
  EXPECT_EQ(Ticks.Operations[0], Tick);
  EXPECT_EQ(Clock->DispatchData(&ClockID, Tick.Get(), 0), nrDataChanged);
}

} // namespace
