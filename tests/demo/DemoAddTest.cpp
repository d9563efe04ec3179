// The demo adder, headless: one entry per input pin kept in step with the pin list, the sum of
// the last values sent only when it changes, wrapping as a 32-bit integer.
#include "demo/QnDemoAdd.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

using namespace QnHost;

namespace {

using TData = std::vector<int32_t>;

TEST(DemoAdd, StartsWithOneInputPinAndOneEntry) {
  auto Adder = Make<TQnDemoAdd>(nullptr);
  EXPECT_EQ(Adder->InputPins()->Count(), 1);
  EXPECT_EQ(Adder->DataArray(), TData{0});
  EXPECT_NE(ObjectAs<TQnIntegerSinkPin>(Adder->InputPins()->GetPin(0)), nullptr);
  EXPECT_EQ(Adder->InputPins()->GetPin(0)->GetOwner(), Adder.get());
}

// An adder with three input pins, each fed by a source of its own, and a sink that records the
// sums the adder sends.
class DemoAddThree : public testing::Test {
protected:
  void SetUp() override {
    Adder->InputPins()->SetCount(3);
    ASSERT_EQ(Adder->InputPins()->Count(), 3);
    for (int I = 0; I < 3; ++I)
      ASSERT_TRUE(Sources[I]->Connect(Adder->InputPins()->GetPin(I)));
    ASSERT_TRUE(Adder->OutputPin()->Connect(Sums.get()));
    Log.Values.clear(); // the value the new link announced
  }

  TOwned<TQnDemoAdd> Adder = Make<TQnDemoAdd>(nullptr);
  std::array<TOwned<TQnIntegerSourcePin>, 3> Sources{Make<TQnIntegerSourcePin>(nullptr),
                                                     Make<TQnIntegerSourcePin>(nullptr),
                                                     Make<TQnIntegerSourcePin>(nullptr)};
  TChangeLog<int32_t> Log;
  TOwned<TQnIntegerSinkPin> Sums =
      Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
};

TEST_F(DemoAddThree, SendsTheSumOnlyWhenItChanges) {
  Sources[0]->SetValue(5);
  Sources[1]->SetValue(-7);
  // A first value of 0 on the third pin leaves the sum as it was.
  DeliverTo<IQnIntegerStream>(Adder->InputPins()->GetPin(2),
                              NewOperation<TQnSuppliedIntegerOperation>(0).Get());
  EXPECT_EQ(Log.Values, (TData{5, -2}));
  EXPECT_EQ(Adder->DataArray(), (TData{5, -7, 0}));
  Sources[2]->SetValue(3);
  EXPECT_EQ(Log.Values, (TData{5, -2, 1}));
  EXPECT_EQ(Adder->OutputPin()->Value(), 1);
}

TEST_F(DemoAddThree, TheSumWrapsAroundAs32BitIntegers) {
  Sources[0]->SetValue(INT32_MAX);
  Sources[1]->SetValue(1);
  Sources[2]->SetValue(INT32_MIN);
  EXPECT_EQ(Log.Values, (TData{INT32_MAX, INT32_MIN, 0}));
}

TEST_F(DemoAddThree, AValueFromAPinOutsideTheListIsIgnored) {
  Sources[0]->SetValue(4);
  // Take the last pin out of the list without freeing it: it is still linked and still reports
  // to the adder, but has no entry any more.
  TQnPinListOwner* Pins = Adder->InputPins();
  Pins->SetPinsOwner(false);
  TOwned<TQnBasicPin> Outside(Pins->GetPin(2));
  Pins->Delete(2);
  Pins->SetPinsOwner(true);
  Sources[2]->SetValue(50);
  EXPECT_EQ(Log.Values, TData{4});
  EXPECT_EQ(Adder->DataArray(), (TData{4, 0, 0}));
}

TEST_F(DemoAddThree, ItsOutputCannotFeedItsOwnInput) {
  // Each input pin is recorded as a function source of the output pin, so the link would close
  // a loop and is refused.
  EXPECT_FALSE(Adder->InputPins()->GetPin(1)->Connect(Adder->OutputPin()));
  EXPECT_FALSE(Adder->OutputPin()->IsConnectedTo(Adder->InputPins()->GetPin(1)));
}

TEST(DemoAdd, TheEntriesFollowTheNumberOfInputPins) {
  auto Adder = Make<TQnDemoAdd>(nullptr);
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  ASSERT_TRUE(Source->Connect(Adder->InputPins()->GetPin(0)));
  Source->SetValue(9);
  Adder->InputPins()->SetCount(3);
  EXPECT_EQ(Adder->DataArray(), (TData{9, 0, 0}));
  Adder->InputPins()->SetCount(1);
  EXPECT_EQ(Adder->DataArray(), TData{9});
  EXPECT_EQ(Adder->InputPins()->Count(), 1);
  Adder->InputPins()->SetCount(0); // the lower limit is one pin
  EXPECT_EQ(Adder->DataArray(), TData{9});
  Adder->InputPins()->SetCount(500); // the upper limit is 100 pins
  EXPECT_EQ(Adder->InputPins()->Count(), 100);
  EXPECT_EQ(Adder->DataArray().size(), 100u);
  EXPECT_EQ(Adder->DataArray()[0], 9);
}

TEST(DemoAdd, ShrinkingKeepsTheSumUntilTheNextInput) {
  auto Adder = Make<TQnDemoAdd>(nullptr);
  Adder->InputPins()->SetCount(2);
  auto First = Make<TQnIntegerSourcePin>(nullptr);
  auto Second = Make<TQnIntegerSourcePin>(nullptr);
  ASSERT_TRUE(First->Connect(Adder->InputPins()->GetPin(0)));
  ASSERT_TRUE(Second->Connect(Adder->InputPins()->GetPin(1)));
  First->SetValue(2);
  Second->SetValue(30);
  ASSERT_EQ(Adder->OutputPin()->Value(), 32);
  Adder->InputPins()->SetCount(1);
  EXPECT_EQ(Adder->OutputPin()->Value(), 32);
  EXPECT_FALSE(Second->IsConnected());
  First->SetValue(3);
  EXPECT_EQ(Adder->OutputPin()->Value(), 3);
}

} // namespace
