// The standard format converters: which one a link gets, and what arrives through it.
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QnHost;

namespace {

// A single has 24 significant bits, so from here on it holds only even integers: 2^24 + 1 is the
// first integer it cannot represent.
constexpr int32_t TwoTo24 = 1 << 24;
// The same limit for a double, with its 53 significant bits: 2^53 + 1 has to be rounded.
constexpr int64_t TwoTo53 = INT64_C(1) << 53;

TEST(Converters, IntegerSourceFeedsAFloatSinkThroughIntToFloat) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  TChangeLog<float> Log;
  auto Sink = Make<TQnFloatSinkPin>(nullptr, Log.Event<TQnFloatChangeEvent>(), nullptr);
  ASSERT_TRUE(Sink->Connect(Source.get()));
  ASSERT_EQ(Source->ConverterCount(), 1);
  TQnFormatConverter* Converter = Sink->GetFormatConverter();
  ASSERT_NE(Converter, nullptr);
  EXPECT_EQ(Converter->ClassType(), &TQnIntToFloatFormatConverter::ClassInfo);

  Log.Values.clear(); // the value announced with the link
  // 16777217 lies halfway between the singles 16777216 and 16777218 and goes down to the even one;
  // 16777219, sent next, lies between 16777218 and 16777220 and goes up. Rounding that truncated
  // would fail on the second value.
  Source->SetValue(TwoTo24 + 1);
  Source->SetValue(TwoTo24 + 3);
  // The nearest single, ties to even.
  EXPECT_EQ(Log.Values, (std::vector<float>{16777216.0f, 16777220.0f}));
}

TEST(Converters, IntegerSourceFeedsAFloatAndRealSinkThroughIntToReal) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  // The sink accepts both types and names the float one first, yet the link has to choose the
  // converter to real, which loses nothing.
  auto Sink = Make<TProbeSinkPin<IQnFloatStream, IQnRealStream>>();
  ASSERT_TRUE(Sink->Connect(Source.get()));
  TQnFormatConverter* Converter = Sink->GetFormatConverter();
  ASSERT_NE(Converter, nullptr);
  EXPECT_EQ(Converter->ClassType(), &TQnIntToRealFormatConverter::ClassInfo);

  // 16777217 tells the two paths apart: a real holds it exactly, while a detour through a single
  // would deliver 16777216.
  Source->SetValue(TwoTo24 + 1);
  ASSERT_FALSE(Sink->Deliveries.empty());
  const TDelivery& Last = Sink->Deliveries.back();
  ASSERT_EQ(Last.ClassName(), "TQnSuppliedRealOperation");
  EXPECT_EQ(Last.As<TQnSuppliedRealOperation>()->Value, 16777217.0);
}

// Accepts every type a converter's output pin sends, the real one before the float one.
using TOutputProbe = TProbeSinkPin<IQnFloatStream, IQnRealStream, IQnRealRangedStream>;

// What arrives at a converter's output for one operation handed to its input.
struct TConversionCase {
  const char* Name;
  TQnFormatConverterClass Class;
  // Hands the operation to the input pin through one stream type. The ranged converters accept
  // two, so their cases differ in the type they name here.
  void (*Deliver)(TQnBasicPin* Input, IQnNotifyOperation* Operation);
  // Makes the operation when the case runs. One of the lambdas has a capture, which a plain
  // function pointer could not hold.
  std::function<TIntfRef<IQnNotifyOperation>()> Input;
  // Class name and values of the operation that must arrive; no class: nothing arrives.
  const char* Arrives;
  // In the order ValuesOf returns them: the value, then the minimum and maximum if there is a
  // range.
  std::vector<double> Values;
};

// The value fields of an operation that arrived, as doubles.
std::vector<double> ValuesOf(const TDelivery& Delivery) {
  // Tried first, so that a value with a range is reported with its bounds. Widening a single to a
  // double further down is exact and hides no rounding.
  if (auto* Range = Delivery.As<TQnSuppliedRealValueRangeOperation>())
    return {Range->Value, Range->Min, Range->Max};
  if (auto* Real = Delivery.As<TQnSuppliedRealOperation>()) return {Real->Value};
  if (auto* Single = Delivery.As<TQnSuppliedSingleOperation>()) return {Single->Value};
  // An operation of another class gives an empty list, which matches no case that expects an
  // arrival.
  return {};
}

TEST(Converters, EachConverterConvertsWithOneRoundingToNearest) {
  // Above 2^53 a single is 2^30 apart: rounding through a double first would give 2^53.
  const int64_t AboveHalfwayOfASingleStep = TwoTo53 + (INT64_C(1) << 29) + 1;
  // The large int64 is 2^53 + 2^29 + 1, one above the middle between two singles, so it must go up
  // to 2^53 + 2^30 = 9007200328482816. A double would first drop the final 1, leaving an exact tie
  // that then goes down to 2^53.
  const TConversionCase Cases[] = {
      {"int to real, exact",
       &TQnIntToRealFormatConverter::ClassInfo,
       DeliverTo<IQnIntegerStream>,
       [] { return NewOperation<TQnSuppliedIntegerOperation>(TwoTo24 + 1); },
       "TQnSuppliedRealOperation",
       {16777217.0}},
      {"int to float, tie to even",
       &TQnIntToFloatFormatConverter::ClassInfo,
       DeliverTo<IQnIntegerStream>,
       [] { return NewOperation<TQnSuppliedIntegerOperation>(TwoTo24 + 1); },
       "TQnSuppliedSingleOperation",
       {16777216.0}},
      {"float to real, exact",
       &TQnFloatToRealFormatConverter::ClassInfo,
       DeliverTo<IQnFloatStream>,
       [] { return NewOperation<TQnSuppliedSingleOperation>(0.1f); },
       "TQnSuppliedRealOperation",
       {static_cast<double>(0.1f)}},
      {"int64 to real, tie to even",
       &TQnInt64ToRealFormatConverter::ClassInfo,
       DeliverTo<IQnInt64Stream>,
       [] { return NewOperation<TQnSuppliedInt64Operation>(TwoTo53 + 1); },
       "TQnSuppliedRealOperation",
       {9007199254740992.0}},
      {"int64 to real, tie up to even",
       &TQnInt64ToRealFormatConverter::ClassInfo,
       DeliverTo<IQnInt64Stream>,
       [] { return NewOperation<TQnSuppliedInt64Operation>(TwoTo53 + 3); },
       "TQnSuppliedRealOperation",
       {9007199254740996.0}},
      {"int64 to float, rounded once",
       &TQnInt64ToFloatFormatConverter::ClassInfo,
       DeliverTo<IQnInt64Stream>,
       [=] { return NewOperation<TQnSuppliedInt64Operation>(AboveHalfwayOfASingleStep); },
       "TQnSuppliedSingleOperation",
       {9007200328482816.0}},
      {"ranged int, value with range",
       &TQnIntToRealRangedFormatConverter::ClassInfo,
       DeliverTo<IQnIntRangedStream>,
       [] { return NewOperation<TQnSuppliedIntValueRangeOperation>(5, -10, TwoTo24 + 1); },
       "TQnSuppliedRealValueRangeOperation",
       {5, -10, 16777217.0}},
      {"ranged int, plain value as single",
       &TQnIntToRealRangedFormatConverter::ClassInfo,
       DeliverTo<IQnIntegerStream>,
       [] { return NewOperation<TQnSuppliedIntegerOperation>(TwoTo24 + 1); },
       "TQnSuppliedSingleOperation",
       {16777216.0}},
      {"ranged int, range alone",
       &TQnIntToRealRangedFormatConverter::ClassInfo,
       DeliverTo<IQnIntRangedStream>,
       [] { return NewOperation<TQnSuppliedIntRangeOperation>(1, 2); },
       nullptr,
       {}},
      {"ranged int64, value with range",
       &TQnInt64ToRealRangedFormatConverter::ClassInfo,
       DeliverTo<IQnInt64RangedStream>,
       [] {
         // Value and maximum are rounded separately: 2^53 + 1 goes down to 2^53, and 2^53 + 3 goes
         // up to 2^53 + 4. The minimum, -1, is exact.
         return NewOperation<TQnSuppliedInt64ValueRangeOperation>(TwoTo53 + 1, -1, TwoTo53 + 3);
       },
       "TQnSuppliedRealValueRangeOperation",
       {9007199254740992.0, -1, 9007199254740996.0}},
      {"ranged int64, plain value as single",
       &TQnInt64ToRealRangedFormatConverter::ClassInfo,
       DeliverTo<IQnInt64Stream>,
       [] { return NewOperation<TQnSuppliedInt64Operation>(TwoTo24 + 1); },
       "TQnSuppliedSingleOperation",
       {16777216.0}},
      {"ranged int64, range alone",
       &TQnInt64ToRealRangedFormatConverter::ClassInfo,
       DeliverTo<IQnInt64RangedStream>,
       [] { return NewOperation<TQnSuppliedInt64RangeOperation>(1, 2); },
       nullptr,
       {}},
  };
  for (const TConversionCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A new converter and probe for each case, so the delivery counts below start from nothing. No
    // source is linked: the operations go straight to the input pin.
    auto Converter = TOwned<TQnFormatConverter>(TQnFormatConverter::Create(Case.Class));
    auto Probe = Make<TOutputProbe>();
    ASSERT_TRUE(Probe->Connect(Converter->OutputPin()));
    // The output pin never stores a value: a new link is offered zero.
    ASSERT_EQ(Probe->Deliveries.size(), 1u);
    // The parentheses make a list of one zero; braces would make the two values 1 and 0.
    EXPECT_EQ(ValuesOf(Probe->Deliveries[0]), std::vector<double>(1, 0.0));

    const TIntfRef<IQnNotifyOperation> Operation = Case.Input();
    // Twice: the same value received twice is sent twice.
    for (int Round = 0; Round < 2; ++Round)
      Case.Deliver(Converter->InputPin(), Operation.Get());

    // A range without a value has nothing to convert, so the count stays at the one zero offered
    // with the link, even after two rounds.
    if (!Case.Arrives) {
      EXPECT_EQ(Probe->Deliveries.size(), 1u);
      continue;
    }
    // The zero from the link and one delivery for each round. This has to stop the test on
    // failure, because the loop reads entries 1 and 2.
    ASSERT_EQ(Probe->Deliveries.size(), 3u);
    for (int I = 1; I < 3; ++I) {
      EXPECT_EQ(Probe->Deliveries[I].ClassName(), Case.Arrives);
      EXPECT_EQ(ValuesOf(Probe->Deliveries[I]), Case.Values);
    }
  }
}

} // namespace
