// The real and ranged real sink pins fed by each kind of numeric source: the type the link
// negotiates, the converter it gets, and the values that arrive.
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace QnHost;

namespace {

constexpr int64_t TwoTo53 = INT64_C(1) << 53;

// One source of a numeric kind, and what its sends must arrive as at a real-valued sink.
struct TRealFeedCase {
  const char* Name;
  // The converter the link needs; null: the source speaks the real type itself.
  const TClassInfo* Converter;
  // Makes the source, with a value set before the link, and sets two more.
  std::function<std::shared_ptr<TQnSourcePin>()> MakeSource;
  std::function<void(TQnSourcePin*)> SendTwo;
  std::vector<double> Arrives;
};

template <class TSource, auto Value> std::shared_ptr<TQnSourcePin> SourceWith() {
  auto* Source = New<TSource>(nullptr);
  Source->SetValue(Value);
  return std::shared_ptr<TQnSourcePin>(Source, TFreeObject());
}

template <class TSource, class TValue> auto Send(TValue First, TValue Second) {
  return [=](TQnSourcePin* Source) {
    static_cast<TSource*>(Source)->SetValue(First);
    static_cast<TSource*>(Source)->SetValue(Second);
  };
}

const TRealFeedCase RealFeedCases[] = {
    {"Integer",
     &TQnIntToRealFormatConverter::ClassInfo,
     SourceWith<TQnIntegerSourcePin, 3>,
     Send<TQnIntegerSourcePin>(-7, INT32_MAX),
     {-7.0, 2147483647.0}},
    // 2^53 + 1 has no double; it arrives rounded to the nearest, 2^53.
    {"Int64",
     &TQnInt64ToRealFormatConverter::ClassInfo,
     SourceWith<TQnInt64SourcePin, INT64_C(3)>,
     Send<TQnInt64SourcePin>(-(INT64_C(1) << 40), TwoTo53 + 1),
     {-1099511627776.0, 9007199254740992.0}},
    // A real arrives in full precision, not as a single: 0.1 is not 0.1f.
    {"Real",
     nullptr,
     SourceWith<TQnRealSourcePin, 3.0>,
     Send<TQnRealSourcePin>(0.1, -2.5),
     {0.1, -2.5}},
};

// Whichever the source, the link must succeed through the expected converter (or none), and each
// value sent after it must arrive once, converted exactly as Arrives says.
template <class TSink, class TMakeSink>
void CheckFeeds(TMakeSink MakeSink, std::vector<double>& Received) {
  for (const TRealFeedCase& Case : RealFeedCases) {
    SCOPED_TRACE(Case.Name);
    Received.clear();
    auto Source = Case.MakeSource();
    TOwned<TSink> Sink = MakeSink();
    ASSERT_TRUE(Sink->Connect(Source.get()));
    TQnFormatConverter* Converter = Sink->GetFormatConverter();
    if (Case.Converter) {
      ASSERT_NE(Converter, nullptr);
      EXPECT_EQ(Converter->ClassType(), Case.Converter);
    } else {
      EXPECT_EQ(Converter, nullptr);
    }
    Received.clear(); // what the link announced: the source's value, or a converter's zero
    Case.SendTwo(Source.get());
    EXPECT_EQ(Received, Case.Arrives);
    EXPECT_EQ(Sink->Value(), Case.Arrives.back());
  }
}

TEST(RealSinkPins, RealSinkTakesIntegerInt64AndRealSources) {
  TChangeLog<double> Log;
  CheckFeeds<TQnRealSinkPin>(
      [&] { return Make<TQnRealSinkPin>(nullptr, Log.Event<TQnRealChangeEvent>(), nullptr); },
      Log.Values);
}

// What a ranged real sink's events report.
struct TRealRangedLog {
  void DataChanged(TQnPin*, double Value, double AMin, double AMax, bool RangesFilled) {
    Values.push_back(Value);
    Data.push_back({Value, AMin, AMax, RangesFilled});
  }
  void RangeChanged(TQnPin*, double AMin, double AMax) { Ranges.push_back({AMin, AMax}); }
  TOwned<TQnRealAndRangedSinkPin> MakeSink() {
    return Make<TQnRealAndRangedSinkPin>(
        nullptr, TQnRealValueRangeChangeEvent::Of<&TRealRangedLog::DataChanged>(this),
        TQnRealRangeChangeEvent::Of<&TRealRangedLog::RangeChanged>(this), nullptr);
  }

  struct TData {
    double Value, Min, Max;
    bool RangesFilled;
    friend bool operator==(const TData&, const TData&) = default;
  };
  std::vector<double> Values;
  std::vector<TData> Data;
  std::vector<std::pair<double, double>> Ranges;
};

TEST(RealSinkPins, RangedRealSinkTakesIntegerInt64AndRealSourcesAsPlainValues) {
  TRealRangedLog Log;
  CheckFeeds<TQnRealAndRangedSinkPin>([&] { return Log.MakeSink(); }, Log.Values);
  // None of them sends a range, so none is reported as filled.
  for (const auto& Data : Log.Data)
    EXPECT_FALSE(Data.RangesFilled);
  EXPECT_TRUE(Log.Ranges.empty());
}

TEST(RealSinkPins, RangedRealSinkTakesValueAndRangeFromARangedRealSource) {
  TRealRangedLog Log;
  auto Source = Make<TQnRealRangedSourcePin>(nullptr);
  Source->SubmitValueRange(20.5, 5, 30);
  auto Sink = Log.MakeSink();
  ASSERT_TRUE(Sink->Connect(Source.get()));
  EXPECT_EQ(Sink->GetFormatConverter(), nullptr);
  Source->SetValue(21.25);
  Source->SetMax(35);

  // The link announces the current value alone; a change of value comes with the range, a change
  // of a bound as the range alone.
  using TData = TRealRangedLog::TData;
  EXPECT_EQ(Log.Data, (std::vector<TData>{{20.5, 0, 0, false}, {21.25, 5, 30, true}}));
  EXPECT_EQ(Log.Ranges, (std::vector<std::pair<double, double>>{{5, 35}}));
  EXPECT_EQ(Sink->Value(), 21.25);
  EXPECT_EQ(Sink->Min(), 5);
  EXPECT_EQ(Sink->Max(), 35);
}

TEST(RealSinkPins, RealSinksIgnoreOperationsOfOtherTypes) {
  TChangeLog<double> Log;
  auto Real = Make<TQnRealSinkPin>(nullptr, Log.Event<TQnRealChangeEvent>(), nullptr);
  TRealRangedLog RangedLog;
  auto Ranged = RangedLog.MakeSink();
  for (const auto& Operation :
       {TIntfRef<IQnNotifyOperation>(New<TQnNotifyOperation>()), NewOperation<TQnClockOperation>(),
        NewOperation<TQnSuppliedSingleOperation>(1.5f),
        NewOperation<TQnSuppliedIntegerOperation>(4)}) {
    DeliverTo<IQnRealStream>(Real.get(), Operation.Get());
    DeliverTo<IQnRealStream>(Ranged.get(), Operation.Get());
  }
  EXPECT_TRUE(Log.Values.empty());
  EXPECT_TRUE(RangedLog.Data.empty());
  EXPECT_EQ(Real->Value(), 0);
  EXPECT_EQ(Ranged->Value(), 0);
}

} // namespace
