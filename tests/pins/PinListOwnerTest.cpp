/*
 * Checks how a pin list that makes its own pins grows and shrinks through the callbacks of its
 * component. The test component makes an integer sink for each request and notes, for each pin
 * about to go, what the list reports at that moment. The tests change the count directly, through
 * the published property or by freeing the list, and then compare the notes with the pins they saw
 * before. A list stored in the component's field is freed with the component, while one held only
 * in a local variable must be freed by the test.
 */
#include "StateTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;
using namespace StateTest;

namespace {

// A component whose pin list owner makes integer sinks of its own and notes every pin it is
// told about before the pin goes, with the count and the position the pin had then.
class TAdder : public TComponent {
  QN_CLASS(TAdder)
public:
  explicit TAdder(TComponent* AOwner) : TComponent(AOwner) { SetName("Adder1"); }
  // The list goes first, because freeing it calls DestroyInputPin on this component, which still
  // has to write to Destroyed.
  void BeforeDestruction() override {
    FreeAndNil(InputPins);
    TComponent::BeforeDestruction();
  }

  TQnPin* CreateInputPin(TQnPinList*) {
    // Counted before the choice below, so a request answered with null is counted too.
    ++Made;
    return MakeNothing ? nullptr : New<TIntSink>(this);
  }
  // Takes notes only and does not free the pin. Count and IndexOf are read during the call, which
  // shows whether the list still holds the pin.
  void DestroyInputPin(TQnPinList* AList, TQnBasicPin* APin) {
    Destroyed.push_back({APin, AList->Count(), AList->IndexOf(APin)});
  }
  TQnPinCreateFunction Create() { return TQnPinCreateFunction::Of<&TAdder::CreateInputPin>(this); }
  TQnPinDestroyFunction Destroy() {
    return TQnPinDestroyFunction::Of<&TAdder::DestroyInputPin>(this);
  }

  struct TDestroyed {
    // For comparing addresses only, since the pin may be gone when a test reads the entry.
    TQnBasicPin* Pin;
    int CountThen;
    int IndexThen;
  };
  TQnPinListOwner* InputPins = nullptr;
  std::vector<TDestroyed> Destroyed;
  int Made = 0;
  bool MakeNothing = false;
};
QN_DEFINE_CLASS(TAdder, TComponent);

class PinListOwner : public testing::Test {
protected:
  void SetUp() override { Adder = New<TAdder>(nullptr); }
  void TearDown() override { Free(Adder); }
  TAdder* Adder = nullptr;
};

TEST_F(PinListOwner, EachConstructorSetsItsLimitsAndStartsWithTheLowerOne) {
  TIntfRef<IQnLock> OwnerLock(New<TQnLock>());
  struct TCase {
    const char* Name;
    std::function<TQnPinListOwner*(TAdder*)> Make;
    // The limits as the list applies them, not as the case passes them: -3 becomes 0, and 6
    // crossed with 3 becomes 3 for both.
    int AtStart, Lowest, Highest;
  };
  const TCase Cases[] = {
      {"Create", [](TAdder* A) { return New<TQnPinListOwner>(A, A->Create(), A->Destroy()); }, 0, 0,
       100},
      {"CreateLock",
       [&](TAdder* A) {
         return New<TQnPinListOwner>(A, OwnerLock.Get(), A->Create(), A->Destroy());
       },
       0, 0, 100},
      {"CreateEx",
       [](TAdder* A) { return New<TQnPinListOwner>(A, 2, 5, A->Create(), A->Destroy()); }, 2, 2, 5},
      {"CreateEx with a negative lower limit",
       [](TAdder* A) { return New<TQnPinListOwner>(A, -3, 4, A->Create(), A->Destroy()); }, 0, 0,
       4},
      {"CreateEx with crossed limits: the upper one wins",
       [](TAdder* A) { return New<TQnPinListOwner>(A, 6, 3, A->Create(), A->Destroy()); }, 3, 3, 3},
      {"CreateLockEx",
       [&](TAdder* A) {
         return New<TQnPinListOwner>(A, OwnerLock.Get(), 1, 100, A->Create(), A->Destroy());
       },
       1, 1, 100},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TQnPinListOwner* List = Case.Make(Adder);
    EXPECT_EQ(List->Count(), Case.AtStart);
    // Both requests lie outside the limits of every case, so the list has to clamp them: with 2
    // and 5, -1 gives 2 and 1000 gives 5.
    List->SetCount(-1);
    EXPECT_EQ(List->Count(), Case.Lowest);
    List->SetCount(1000);
    EXPECT_EQ(List->Count(), Case.Highest);
    EXPECT_TRUE(List->HasPinsToStore());
    Free(List);
  }
}

TEST_F(PinListOwner, ShrinkingRemovesFromTheEndAndTheCallbackSeesEachPinStillCounted) {
  Adder->InputPins = New<TQnPinListOwner>(Adder, 1, 10, Adder->Create(), Adder->Destroy());
  TQnPinListOwner* List = Adder->InputPins;
  List->SetCount(4);
  ASSERT_EQ(List->Count(), 4);
  std::vector<TQnBasicPin*> Made;
  for (int I = 0; I < 4; ++I) {
    Made.push_back(List->GetPin(I));
    EXPECT_EQ(Made.back()->OwnerPinList(), List);
  }

  // Going from 4 to 2 takes out position 3 and then position 2, so the callbacks see counts of 4
  // and 3.
  List->SetCount(2);
  ASSERT_EQ(Adder->Destroyed.size(), 2u);
  EXPECT_EQ(Adder->Destroyed[0].Pin, Made[3]);
  EXPECT_EQ(Adder->Destroyed[0].CountThen, 4);
  EXPECT_EQ(Adder->Destroyed[0].IndexThen, 3);
  EXPECT_EQ(Adder->Destroyed[1].Pin, Made[2]);
  EXPECT_EQ(Adder->Destroyed[1].CountThen, 3);
  EXPECT_EQ(List->GetPin(1), Made[1]);

  // Destroying the list destroys every pin through the callback, last position first.
  Adder->Destroyed.clear();
  // This also clears the component's field, so its BeforeDestruction does not free the list again
  // at teardown.
  FreeAndNil(Adder->InputPins);
  ASSERT_EQ(Adder->Destroyed.size(), 2u);
  EXPECT_EQ(Adder->Destroyed[0].Pin, Made[1]);
  EXPECT_EQ(Adder->Destroyed[1].Pin, Made[0]);
  // The last pin goes too: the lower limit of 1 does not hold when the list itself is destroyed.
  EXPECT_EQ(Adder->Destroyed[1].CountThen, 1);
}

TEST_F(PinListOwner, WithoutACreateCallbackOrAPinMadeTheListDoesNotGrow) {
  // The lower limit of 2 would ask for two pins at once, but without a create callback the list
  // starts empty.
  TQnPinListOwner* List = New<TQnPinListOwner>(Adder, 2, 10, nullptr, Adder->Destroy());
  EXPECT_EQ(List->Count(), 0);
  Free(List);

  Adder->MakeNothing = true;
  List = New<TQnPinListOwner>(Adder, Adder->Create(), Adder->Destroy());
  List->SetCount(3);
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(Adder->Made, 1) << "asked once, then the list stays as it is";
  Free(List);
}

TEST_F(PinListOwner, ThePublishedCountMakesThePins) {
  Adder->InputPins = New<TQnPinListOwner>(Adder, 1, 100, Adder->Create(), Adder->Destroy());
  const TPropInfo* Count = FindProperty(Adder->InputPins->ClassType(), "Count");
  ASSERT_NE(Count, nullptr);
  // The lower limit has already made one pin, so this write adds two more.
  Count->Set(Adder->InputPins, int64_t{3});
  EXPECT_EQ(Adder->InputPins->Count(), 3);
  EXPECT_EQ(std::get<int64_t>(Count->Get(Adder->InputPins)), 3);
}

} // namespace
