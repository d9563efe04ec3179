/*
 * Checks the names, events, ownership and range checks of a plain pin list. The fixture builds a
 * form with a component that publishes the list, plus three sinks the event recorder knows as P0
 * to P2. A test calls MakeList first to choose whether the list owns its pins, and then adds pins
 * itself or through AddAll, which also clears the record so that only later events are compared.
 * Whether a pin was destroyed is read from the record, because the pointer may no longer be valid.
 */
#include "StateTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;
using namespace StateTest;

namespace {

// Form1 holding the component Holder1, which publishes InputPins; the pins are Holder1's.
class PinList : public testing::Test {
protected:
  // Makes the pins but does not add them. They are registered with the recorder here, so that
  // events can show them by name.
  void MakeList(bool IsPinsOwner) {
    Owning = IsPinsOwner;
    App = New<TTestApplication>();
    Form = New<TTestForm>(App, "Form1");
    Holder = New<TListComponent>(Form, "Holder1", IsPinsOwner);
    List = Holder->InputPins;
    for (int I = 0; I < 3; ++I) {
      Pins.push_back(New<TIntSink>(Holder));
      Events.Names.push_back({Pins.back(), "P" + std::to_string(I)});
    }
  }
  // The pins of a list that does not own them go first, out of the list, while their owner is
  // there.
  void TearDown() override {
    // List is null in a test that never called MakeList. A list that owns its pins is left to go
    // with the application, and so is not touched here even if it is already gone.
    if (List && !Owning) {
      List->Clear();
      for (TIntSink* Pin : Pins)
        Free(Pin);
    }
    Free(App);
  }
  void AddAll() {
    for (TIntSink* Pin : Pins)
      List->Add(Pin);
    Events.Events.clear();
  }
  // Whether the pin is still alive: the recorder saw no destruction of it.
  bool Destroyed(const std::string& Name) const {
    for (const std::string& Event : Events.Events)
      if (Event == "BeforeDestroyPin " + Name) return true;
    return false;
  }

  TEventRecorder Events;
  TTestApplication* App = nullptr;
  TTestForm* Form = nullptr;
  TListComponent* Holder = nullptr;
  TQnPinList* List = nullptr;
  // With an owning list a pointer here can outlive its pin, so those tests ask Destroyed by name
  // and do not follow it.
  std::vector<TIntSink*> Pins;
  bool Owning = false;
};

TEST_F(PinList, NamesOfPositionsFollowThePinsWhenPositionsShift) {
  MakeList(false);
  AddAll();
  EXPECT_EQ(List->Name(), "InputPins");
  EXPECT_EQ(Pins[0]->GetFullName(true), "Form1.Holder1.InputPins.Pin [0]");
  EXPECT_EQ(Pins[2]->GetFullIdentName(true), "Form1.Holder1.InputPins._Pin2");
  EXPECT_EQ(Pins[2]->GetName(), "InputPins.Pin [2]");

  List->SetPinName(Pins[1], "Second");
  List->SetPinName(Pins[2], "Pin [2]"); // the default name of the position: stored as none
  EXPECT_EQ(Events.Events, std::vector<std::string>{"PinChanged P1"});
  EXPECT_EQ(List->LastIndicatedCount, -1);

  // The given name moves with its pin, so Second is now at position 0 with the ident name _Pin0.
  // The pin without a name of its own takes the default of its new place and turns from Pin [2]
  // into Pin [1].
  List->Delete(0);
  EXPECT_EQ(List->Count(), 2);
  EXPECT_EQ(Pins[1]->GetFullName(true), "Form1.Holder1.InputPins.Second");
  EXPECT_EQ(Pins[1]->GetFullIdentName(true), "Form1.Holder1.InputPins._Pin0");
  EXPECT_EQ(Pins[2]->GetFullName(true), "Form1.Holder1.InputPins.Pin [1]");
  EXPECT_EQ(List->GetPinName(1), "Pin [1]");
  EXPECT_EQ(Pins[0]->OwnerPinList(), nullptr);
  EXPECT_EQ(Pins[0]->GetFullName(true), "Form1.Holder1.") << "no longer a published pin";
}

TEST_F(PinList, SettingTheNameOfAPinNotInTheListChangesNothing) {
  MakeList(false);
  List->Add(Pins[0]);
  Events.Events.clear();
  // Neither a pin outside the list nor position 5 of a list with one entry raises here, unlike
  // reading a name or deleting at a wrong position.
  List->SetPinName(Pins[1], "Other");
  List->SetPinNameAt(5, "Beyond");
  EXPECT_TRUE(Events.Events.empty());
  EXPECT_EQ(List->GetPinName(0), "Pin [0]");
}

TEST_F(PinList, EventsOfAddingInsertingSwappingAndDeleting) {
  MakeList(false);
  List->Add(Pins[0]);
  List->Insert(0, Pins[1]);
  List->InsertNamed(List->Count(), Pins[2], "Last"); // at Count: the same as AddNamed
  // Before the swap the order is P1, P0, P2, and after it P2, P0, P1, so the Delete below takes
  // out P0.
  List->Swap(0, 2);
  List->Delete(1);
  const std::vector<std::string> Expected = {
      "AfterCreatePinList", "PinChanged P0", "PinListChanged", "PinListItemAdded P0 0",
      "PinChanged P0",
      // An insertion names the last raw position, also in front of other entries.
      "PinChanged P1", "PinListChanged", "PinListItemAdded P1 1", "PinChanged P1", "PinChanged P2",
      "PinListChanged", "PinListItemAdded P2 2",
      // Before the exchange.
      "PinListItemsSwapped P1 0 2 P2", "PinListChanged", "PinListItemRemoving P0 1",
      "PinChanged P0", "PinListChanged"};
  EXPECT_EQ(Events.Events, Expected);
  EXPECT_EQ(List->GetPin(0), Pins[2]);
  // The name given at insertion went along with the pin from position 2 to position 0.
  EXPECT_EQ(List->GetPinName(0), "Last");
  EXPECT_EQ(List->GetPin(1), Pins[1]);
  EXPECT_EQ(List->IndexOf(Pins[0]), -1);
}

TEST_F(PinList, AListThatDoesNotOwnItsPinsNeverDestroysOne) {
  MakeList(false);
  TIntSink* Foreign = New<TIntSink>(Form); // another owner: the list does not mark it
  Events.Names.push_back({Foreign, "F"});
  AddAll();
  List->Add(Foreign);
  // The list now holds P0, P1, P2, F, P0. Removing P0 leaves three entries, and the Delete(0)
  // after that takes out P1.
  List->Add(Pins[0]);
  EXPECT_EQ(Foreign->OwnerPinList(), nullptr);
  EXPECT_EQ(Pins[0]->OwnerPinList(), List);

  List->Remove(Pins[0]); // both entries of it
  EXPECT_EQ(List->Count(), 3);
  EXPECT_EQ(Pins[0]->OwnerPinList(), nullptr);
  List->Delete(0);
  List->Clear();
  EXPECT_EQ(List->Count(), 0);
  for (TIntSink* Pin : Pins)
    EXPECT_EQ(Pin->OwnerPinList(), nullptr);
  for (const char* Name : {"P0", "P1", "P2", "F"})
    EXPECT_FALSE(Destroyed(Name)) << Name;
  // Not one of Pins, so the loop in TearDown does not free it.
  Free(Foreign);
}

TEST_F(PinList, AListThatOwnsItsPinsDestroysEachOnce) {
  MakeList(true);
  AddAll();
  // P0 now stands in the list twice. Remove has to drop both entries but may free the pin only
  // once, which brings four entries down to two.
  List->Add(Pins[0]);
  List->Remove(Pins[0]);
  EXPECT_TRUE(Destroyed("P0"));
  EXPECT_EQ(List->Count(), 2);
  List->Delete(0);
  EXPECT_TRUE(Destroyed("P1"));
  EXPECT_FALSE(Destroyed("P2"));
  List->Clear();
  EXPECT_TRUE(Destroyed("P2"));
  EXPECT_EQ(List->LastIndicatedCount, -1);
}

TEST_F(PinList, TheListOfAComponentGoesWithItsPins) {
  MakeList(true);
  AddAll();
  // The list goes with the holder, so List must not be used after this. TearDown passes it over
  // because Owning is set.
  Free(Holder);
  EXPECT_EQ(Events.Events.front(), "BeforeDestroyPinList");
  for (const char* Name : {"P0", "P1", "P2"})
    EXPECT_TRUE(Destroyed(Name)) << Name;
  // The pins are gone, so their pointers are dropped.
  Pins.clear();
}

TEST_F(PinList, PositionsOutsideTheEntriesRaiseTheListError) {
  MakeList(false);
  AddAll();
  // Three entries make 0 to 2 the valid positions. An insertion may also name position 3, the end,
  // but reading, deleting and swapping may not.
  EXPECT_THROW(List->GetPin(3), EListError);
  EXPECT_THROW(List->GetPinName(-1), EListError);
  EXPECT_THROW(List->Delete(3), EListError);
  EXPECT_THROW(List->Swap(0, 3), EListError);
  EXPECT_THROW(List->InsertNamed(-1, Pins[0], ""), EListError);
  EXPECT_EQ(List->Count(), 3);
}

TEST_F(PinList, ThePublishedCountIsReadButNotWrittenByAPlainList) {
  MakeList(false);
  AddAll();
  const TPropInfo* Count = FindProperty(List->ClassType(), "Count");
  ASSERT_NE(Count, nullptr);
  EXPECT_EQ(std::get<int64_t>(Count->Get(List)), 3);
  // The write is dropped without an error, since a plain list has no means of making pins.
  Count->Set(List, int64_t{7});
  EXPECT_EQ(List->Count(), 3);
  EXPECT_FALSE(List->HasPinsToStore());
}

TEST_F(PinList, AListWithoutOwnerHasNoNameAndNoRoot) {
  // Made without the fixture's form and holder, so the test frees it itself.
  TQnPinList* Loose = New<TQnPinList>(nullptr, false);
  EXPECT_EQ(Loose->Name(), "");
  EXPECT_EQ(Loose->GetRoot(), nullptr);
  Free(Loose);
}

} // namespace
