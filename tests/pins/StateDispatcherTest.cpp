/*
 * Checks the named links through which state pins, sinks and sources share a value: how a link is
 * named and found, how members join and leave, and who is served in which order. Pins join through
 * each other, through the link itself or by the link's name, and the link then passes a value from
 * one member to the others. Links are looked up by name and mode through static calls, so one left
 * behind by a test could shift the numbered names another test expects. A link is freed once a
 * departure leaves it a single member, which is why tests look it up again instead of using an old
 * pointer.
 */
#include "StateTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;
using namespace StateTest;

namespace {

// A form with state pins State1.StatePin, State2.StatePin, ... on components of its own, and
// integer sinks that note every value they receive.
class StateDispatcher : public testing::Test {
protected:
  void SetUp() override {
    App = New<TTestApplication>();
    Form = New<TTestForm>(App, "LinksForm");
  }
  // The loose pins are freed before the application, while the form they were created on still
  // exists.
  void TearDown() override {
    for (TQnBasicPin* Pin : Loose)
      Free(Pin);
    Free(App);
  }

  // Components are numbered in the order of these calls, starting at 1 in each test. Tests that
  // name a pin as text rely on it: "State4.StatePin" is the pin of the fourth call.
  TTestStatePin* MakeStatePin(double Value = 0) {
    auto* Component = New<TStateComponent>(Form, "State" + std::to_string(++Made));
    Component->StatePin->Value = Value;
    return Component->StatePin;
  }
  // The handler holds a reference to Values, so the vector must outlive every delivery to this
  // sink, or the handler must be replaced first.
  TIntSink* MakeSink(std::vector<double>& Values) {
    TIntSink* Sink = New<TIntSink>(Form);
    Loose.push_back(Sink);
    Sink->OnReceive = [&Values](TTestSink*, double Value, TQnNotifyState) {
      Values.push_back(Value);
    };
    return Sink;
  }
  // Answers null for a pin that is in no link, which the tests use to see that a pin has left.
  static TQnStateDispatcher* LinkOf(TQnBasicPin* Pin) { return Pin->GetConnectedDispatcher(0); }

  TTestApplication* App = nullptr;
  TTestForm* Form = nullptr;
  int Made = 0;
  // Pins of the form itself, which the form does not free.
  std::vector<TQnBasicPin*> Loose;
};

TEST_F(StateDispatcher, UniqueNamesAreNumberedPerFormAndModeAndReused) {
  TQnStateDispatcher* First = New<TQnStateDispatcher>(Form);
  TQnStateDispatcher* Second = New<TQnStateDispatcher>(Form);
  EXPECT_EQ(First->Name(), "LinksFormLink1");
  EXPECT_EQ(Second->Name(), "LinksFormLink2");
  EXPECT_EQ(TQnStateDispatcher::GetUniqueName(Form), "LinksFormLink3");
  EXPECT_FALSE(TQnStateDispatcher::IsUniqueName("LinksFormLink1", false));
  EXPECT_TRUE(TQnStateDispatcher::IsUniqueName("LinksFormLink1", true));

  // Freeing the first link opens number 1 again, and the next link takes the lowest free number
  // instead of counting on to 3.
  Free(First);
  TQnStateDispatcher* Third = New<TQnStateDispatcher>(Form);
  EXPECT_EQ(Third->Name(), "LinksFormLink1") << "a freed name is taken again";
  TQnStateDispatcher* Named = New<TQnStateDispatcher>("LinksFormLink3", false);
  Second->SetName("Renamed");
  EXPECT_EQ(TQnStateDispatcher::GetUniqueName(Form), "LinksFormLink2")
      << "a name renamed away is free again";
  Second->SetName("LinksFormLink2");
  // At this point Third holds number 1, Second number 2 and Named number 3, so 4 is the first one
  // free.
  EXPECT_EQ(TQnStateDispatcher::GetUniqueName(Form), "LinksFormLink4")
      << "a name given by hand is taken";
  Free(Named);

  Form->SetDesigning(true);
  // A link made for a form takes the form's mode. Third still holds the same name in run mode, and
  // the two do not collide.
  TQnStateDispatcher* Designed = New<TQnStateDispatcher>(Form);
  EXPECT_EQ(Designed->Name(), "LinksFormLink1") << "the design-time links are numbered apart";
  for (TQnStateDispatcher* Link : {Second, Third, Designed})
    Free(Link);
}

TEST_F(StateDispatcher, LinksOfTheSameNameAreFoundByMode) {
  TQnStateDispatcher* Designed = New<TQnStateDispatcher>("Shared", true);
  TQnStateDispatcher* Running = New<TQnStateDispatcher>("Shared", false);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", true), Designed);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", false), Running);
  // The lookup is case-sensitive.
  EXPECT_EQ(TQnStateDispatcher::GetByName("shared", false), nullptr);
  TTestStatePin* Pin = MakeStatePin();
  // An existing link of that name and mode is handed back; no new one is made.
  EXPECT_EQ(TQnStateDispatcher::GetByNameCreate(Pin, "Shared", false), Running);

  Running->SetName("Renamed");
  EXPECT_EQ(TQnStateDispatcher::GetByName("Renamed", false), Running);
  // The property table must show the new name too, not just the lookup.
  const TPropInfo* Name = FindProperty(Running->ClassType(), "Name");
  ASSERT_NE(Name, nullptr);
  EXPECT_EQ(std::get<std::string>(Name->Get(Running)), "Renamed");
  Free(Designed);
  Free(Running);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", true), nullptr);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Renamed", false), nullptr);
}

// Of the links that share a name the one registered first is found, also after renames; and
// once many links have left, the names of those that stay, and the names freed, still answer.
TEST_F(StateDispatcher, TheOldestLinkOfANameIsFoundAsLinksComeRenameAndGo) {
  TQnStateDispatcher* Oldest = New<TQnStateDispatcher>("Shared", false);
  TQnStateDispatcher* Middle = New<TQnStateDispatcher>("Other", false);
  TQnStateDispatcher* Newest = New<TQnStateDispatcher>("Shared", false);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", false), Oldest);
  // Renamed into the name, it stands between the two by the order of registration.
  Middle->SetName("Shared");
  EXPECT_EQ(TQnStateDispatcher::GetByName("Other", false), nullptr);
  // Registration order is Oldest, Middle, Newest. Middle took the name last but was registered
  // before Newest, so it is next in line once Oldest is gone.
  Free(Oldest);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", false), Middle);
  Free(Middle);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", false), Newest);

  std::vector<TQnStateDispatcher*> Many;
  for (int I = 0; I < 300; ++I)
    Many.push_back(New<TQnStateDispatcher>("Many" + std::to_string(I), false));
  // Frees the first 250 of 300, so that far more names leave than stay. Many250 to Many299 must
  // still be found and the others must answer null.
  for (int I = 0; I < 250; ++I)
    Free(Many[static_cast<std::size_t>(I)]);
  for (int I = 0; I < 300; ++I)
    EXPECT_EQ(TQnStateDispatcher::GetByName("Many" + std::to_string(I), false),
              I < 250 ? nullptr : Many[static_cast<std::size_t>(I)])
        << I;
  // A freed name can be registered again and then finds the new link, not a remnant of the old
  // one.
  TQnStateDispatcher* Again = New<TQnStateDispatcher>("Many0", false);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Many0", false), Again);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", false), Newest);
  Free(Again);
  Free(Newest);
  for (int I = 250; I < 300; ++I)
    Free(Many[static_cast<std::size_t>(I)]);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Many299", false), nullptr);
}

TEST_F(StateDispatcher, TwoPinsFormALinkAndFurtherPinsAreAppended) {
  TEventRecorder Events;
  TTestStatePin* A = MakeStatePin();
  TTestStatePin* B = MakeStatePin();
  ASSERT_TRUE(A->ConnectByState(B));
  TQnStateDispatcher* Link = LinkOf(A);
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(LinkOf(B), Link);
  EXPECT_EQ(Link->Name(), "LinksFormLink1");
  EXPECT_EQ(Link->GetPinCount(), 2);
  // The exact order is checked: both DispatcherChanged events come before the creation event, and
  // the pin events close the sequence.
  EXPECT_EQ(Events.Events,
            (std::vector<std::string>{"DispatcherChanged", "DispatcherChanged",
                                      "AfterCreateDispatcher", "PinChanged ?", "PinChanged ?"}));

  TTestStatePin* C = MakeStatePin();
  TTestStatePin* D = MakeStatePin();
  // It does not matter which side asks. The pin without a link enters the link of the other, at
  // the end, so C gets position 2 and D position 3.
  ASSERT_TRUE(C->ConnectByState(A)); // C joins A's link
  ASSERT_TRUE(B->ConnectByState(D)); // B takes D in
  ASSERT_EQ(Link->GetPinCount(), 4);
  EXPECT_EQ(Link->GetPin(2), C);
  EXPECT_EQ(Link->GetPin(3), D);
  // A pin that takes the link's type is its own connection pin. One joined through a converter has
  // the converter's input pin here instead.
  EXPECT_EQ(Link->GetConnectionPin(3), D);
  EXPECT_TRUE(A->IsConnectedTo(D));

  const int Before = Link->GetPinCount();
  Link->AddPin(C, C);
  EXPECT_EQ(Link->GetPinCount(), Before) << "a member is not added twice";
  EXPECT_FALSE(Link->IsCrosForm());
  EXPECT_TRUE(Link->ConnectedToForm(Form));
  EXPECT_FALSE(Link->ConnectedToForm(nullptr));
}

TEST_F(StateDispatcher, ASinkThatJoinsTakesTheValueOfTheFirstSourceOrOfEachOtherMember) {
  TTestStatePin* A = MakeStatePin();
  TTestStatePin* B = MakeStatePin();
  // The first join by a name creates the link, and later ones enter it. A link made this way may
  // have a single member.
  A->JoinStateByName("Values");
  B->JoinStateByName("Values");
  // Assigning Value sends nothing, unlike SetValue. That is how the two members can differ, so
  // that the joining sink shows whom it heard from: 3 from A, then 7 from B.
  A->Value = 3;
  B->Value = 7;
  std::vector<double> Received;
  MakeSink(Received)->JoinStateByName("Values");
  EXPECT_EQ(Received, (std::vector<double>{3, 7})) << "one after the other, ending with the last";

  TTestSource* Source = New<TTestSource>(Form, std::initializer_list<TGUID>{IIntStream::IID});
  Loose.push_back(Source);
  Source->Value = 9;
  Source->JoinStateByName("Values");
  EXPECT_EQ(A->Value, 9) << "a source that joins sends its value to every member";
  // Makes A differ from the source again. If A still answered for the link, the new sink would
  // receive a 4 beside the 9.
  A->Value = 4;
  std::vector<double> Second;
  MakeSink(Second)->JoinStateByName("Values");
  EXPECT_EQ(Second, std::vector<double>{9}) << "only the first source sends";
  // MakeSink puts its sink at the end of Loose, so the last entry is the one that just joined.
  EXPECT_EQ(static_cast<TIntSink*>(Loose.back())->LastState, nsNewLink | nsLastIteration);

  Source->Send(11);
  EXPECT_EQ(Second.back(), 11);
  EXPECT_EQ(B->Value, 11);
}

// A value goes to each member but its sender, in the order of joining. With the sender at 3,
// position 2 is the last one served and gets nsLastIteration, so the mark cannot simply go to the
// last member of the link.
TEST_F(StateDispatcher, MembersAreServedInLinkOrderAndTheLastServedIsToldSo) {
  struct TCase {
    const char* Name;
    int SenderAt; // the sender's position among four members
    std::vector<int> Served;
    std::vector<TQnNotifyState> States;
  };
  const TCase Cases[] = {
      {"sender first", 0, {1, 2, 3}, {0, 0, nsLastIteration}},
      {"sender in between", 1, {0, 2, 3}, {0, 0, nsLastIteration}},
      {"sender last: the member before it is the last", 3, {0, 1, 2}, {0, 0, nsLastIteration}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case gets a link of its own (Fan0, Fan1, Fan3), since the members of earlier cases stay
    // joined until the test ends.
    const std::string Name = "Fan" + std::to_string(Case.SenderAt);
    std::vector<std::pair<int, TQnNotifyState>> Served;
    TTestStatePin* Sender = nullptr;
    for (int Position = 0; Position < 4; ++Position) {
      if (Position == Case.SenderAt) {
        Sender = MakeStatePin();
        Sender->JoinStateByName(Name);
        continue;
      }
      std::vector<double> Unused;
      TIntSink* Sink = MakeSink(Unused);
      // Replaced before the sink joins, because joining can already deliver and Unused is gone
      // after this pass of the loop.
      Sink->OnReceive = [&Served, Position](TTestSink*, double, TQnNotifyState State) {
        Served.push_back({Position, State});
      };
      Sink->JoinStateByName(Name);
    }
    // Sinks that joined after the sender were brought to its value on joining. Those deliveries
    // are dropped here, so only the send below counts.
    Served.clear();
    Sender->SetValue(1);
    ASSERT_EQ(Served.size(), Case.Served.size());
    for (size_t I = 0; I < Served.size(); ++I) {
      EXPECT_EQ(Served[I].first, Case.Served[I]);
      EXPECT_EQ(Served[I].second, Case.States[I]);
    }
  }
}

// The link lists the float sink itself as member, but values reach it through a converter's input
// pin. A second float sink uses the same converter instead of getting one of its own.
TEST_F(StateDispatcher, ASinkTakingNoneOfTheTypesIsJoinedThroughOneSharedConverter) {
  TConverterTableScope Converters;
  TTestStatePin* A = MakeStatePin(6);
  TFloatSink* First = New<TFloatSink>(Form);
  TFloatSink* Second = New<TFloatSink>(Form);
  ASSERT_TRUE(A->ConnectByState(First));
  ASSERT_TRUE(A->ConnectByState(Second));
  TQnStateDispatcher* Link = LinkOf(A);
  EXPECT_EQ(LinkOf(First), Link);
  EXPECT_EQ(Link->GetPin(1), First);
  ASSERT_NE(First->GetFormatConverter(), nullptr);
  EXPECT_EQ(Link->GetConnectionPin(1), First->GetFormatConverter()->InputPin());
  EXPECT_EQ(Second->GetFormatConverter(), First->GetFormatConverter());
  EXPECT_EQ(First->LastValue, 6) << "brought to the link's value on joining";
  EXPECT_EQ(First->LastType, IFloatStream::IID);

  A->SetValue(8);
  EXPECT_EQ(First->LastValue, 8);
  EXPECT_EQ(Second->LastValue, 8);
  // These sinks are not in Loose, so TearDown would not free them. They also go while the
  // converter table is still in place.
  Free(First);
  Free(Second);
}

TEST_F(StateDispatcher, RemovingOneOfTwoMembersFreesTheLink) {
  TEventRecorder Events;
  TTestStatePin* A = MakeStatePin();
  TTestStatePin* B = MakeStatePin();
  ASSERT_TRUE(A->ConnectByState(B));
  // The name is copied now because the link is freed by the disconnect below and can't be asked
  // afterwards.
  const std::string Name = LinkOf(A)->Name();
  // Drops the events of making the link, so that only those of its removal are compared.
  Events.Events.clear();
  B->Disconnect();
  EXPECT_EQ(LinkOf(A), nullptr);
  EXPECT_EQ(LinkOf(B), nullptr);
  EXPECT_EQ(TQnStateDispatcher::GetByName(Name, false), nullptr);
  EXPECT_EQ(Events.Events, (std::vector<std::string>{"DispatcherChanged", "BeforeDestroyDispatcher",
                                                     "PinChanged ?"}));
}

TEST_F(StateDispatcher, JoiningByNameLeavesThePreviousLink) {
  TTestStatePin* A = MakeStatePin();
  TTestStatePin* B = MakeStatePin();
  A->JoinStateByName("First");
  B->JoinStateByName("First");
  // Changing links is one step for the caller: A leaves "First", which then holds B alone and is
  // freed, and A enters "Second".
  A->JoinStateByName("Second");
  EXPECT_EQ(LinkOf(A), TQnStateDispatcher::GetByName("Second", false));
  EXPECT_EQ(LinkOf(B), nullptr) << "left alone in the first link, which dissolved";
  EXPECT_EQ(TQnStateDispatcher::GetByName("First", false), nullptr);
  A->JoinStateByName("Second");
  // One member is enough here because nobody left: a link is freed when a departure leaves one
  // member, not for being that small.
  EXPECT_EQ(LinkOf(A)->GetPinCount(), 1) << "joining its own link again changes nothing";
}

TEST_F(StateDispatcher, DisconnectAllMakesEveryMemberLeaveAndFreesTheLink) {
  TTestStatePin* Pins[3] = {MakeStatePin(), MakeStatePin(), MakeStatePin()};
  for (TTestStatePin* Pin : Pins)
    Pin->JoinStateByName("All");
  TQnStateDispatcher* Link = TQnStateDispatcher::GetByName("All", false);
  ASSERT_EQ(Link->GetPinCount(), 3);
  // Link must not be used after this call, which frees it, so the rest is checked through the pins
  // and the name.
  Link->DisconnectAll();
  for (TTestStatePin* Pin : Pins)
    EXPECT_EQ(LinkOf(Pin), nullptr);
  EXPECT_EQ(TQnStateDispatcher::GetByName("All", false), nullptr);
}

// A pin may be placed after another if the chain of after-pins from there does not lead back to
// the pin itself. Here D follows C and C follows B, so the walk from D goes D, C, B and ends.
TEST_F(StateDispatcher, PositionsFollowTheChainOfAfterPins) {
  TTestStatePin* A = MakeStatePin();
  TTestStatePin* B = MakeStatePin();
  TTestStatePin* C = MakeStatePin();
  TTestStatePin* D = MakeStatePin();
  TTestStatePin* Outsider = MakeStatePin();
  ASSERT_TRUE(A->ConnectByState(B));
  TQnStateDispatcher* Link = LinkOf(A);
  ASSERT_TRUE(C->ConnectToStateAfter(Link, B));
  ASSERT_TRUE(D->ConnectToStateAfter(Link, C)); // D after C after B
  EXPECT_EQ(Link->GetAfterPinOf(D), C);
  EXPECT_EQ(D->GetNotifyAfterPin(D), C);

  struct TCase {
    TQnBasicPin* Other;
    TQnBasicPin* After;
    bool Answer;
  };
  const TCase Cases[] = {
      {A, D, true},         // the chain D, C, B does not reach A
      {B, D, false},        // it reaches B
      {D, D, false},        // not after itself
      {A, Outsider, false}, // the after-pin must be a member
      {Outsider, nullptr, true},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(Link->CanConnectAfter(Case.Other, Case.After, true), Case.Answer);
    if (Case.After) {
      // A member pin must give the same answer as its link. The case without an after-pin is asked
      // of the link only.
      EXPECT_EQ(A->CanConnectAfter(Case.Other, Case.After, true), Case.Answer);
    }
  }
  EXPECT_FALSE(Outsider->CanConnectAfter(A, D, true)) << "a pin without link has no positions";

  // A stored form can close the chain into a cycle; the answer is then no, not a hang.
  Link->SetAfterPinByName(B, "State4.StatePin");
  EXPECT_EQ(Link->GetAfterPinOf(B), D);
  EXPECT_FALSE(Link->CanConnectAfter(A, D, true));
}

TEST_F(StateDispatcher, AfterPinsNameOnlyMembers) {
  TTestStatePin* A = MakeStatePin();
  TTestStatePin* B = MakeStatePin();
  TTestStatePin* C = MakeStatePin();
  TTestStatePin* Outsider = MakeStatePin();
  ASSERT_TRUE(A->ConnectByState(B));
  TQnStateDispatcher* Link = LinkOf(A);
  ASSERT_TRUE(C->ConnectToStateAfter(Link, B));
  EXPECT_EQ(Link->GetAfterPinDisplayName(C), "LinksForm.State2.StatePin");
  EXPECT_EQ(Link->GetAfterPinDisplayName(A), "") << "a member without after-pin";
  EXPECT_EQ(Link->GetAfterPinDisplayName(Outsider), "") << "no member";

  // A member that leaves is nobody's after-pin any more.
  TTestStatePin* D = MakeStatePin();
  ASSERT_TRUE(D->ConnectToState(Link));
  // C was placed after B. When B leaves, C stays a member but loses its after-pin.
  B->Disconnect();
  EXPECT_EQ(Link->GetAfterPinOf(C), nullptr);
  EXPECT_EQ(Link->GetAfterPinDisplayName(C), "");

  // Nor can a pin outside the link become one.
  TTestStatePin* E = MakeStatePin();
  // Joining succeeds although the wanted position cannot be had: E becomes a member without an
  // after-pin.
  ASSERT_TRUE(E->ConnectToStateAfter(Link, Outsider));
  EXPECT_EQ(Link->GetAfterPinOf(E), nullptr);

  // Outsider was the fourth pin made and D the fifth, so this name means D.
  Link->SetAfterPinByName(E, "LinksForm.State5.StatePin");
  EXPECT_EQ(Link->GetAfterPinOf(E), D);
  // The notice alone makes the link forget D as an after-pin; the pin object itself still exists
  // and is freed with the form.
  Link->PinDestroying(D);
  EXPECT_EQ(Link->GetAfterPinOf(E), nullptr);
}

TEST_F(StateDispatcher, SavedFormsAreCountedPerSave) {
  TTestStatePin* A = MakeStatePin();
  A->JoinStateByName("Saved");
  TQnStateDispatcher* Link = LinkOf(A);
  EXPECT_FALSE(Link->IsFormSaved(Form));
  Link->MarkFormSaved(Form);
  // Marking the same form twice counts twice, so CountSaved gives the number of marks, not of
  // different forms. Clearing resets both answers.
  Link->MarkFormSaved(Form);
  EXPECT_TRUE(Link->IsFormSaved(Form));
  EXPECT_EQ(Link->CountSaved(), 2);
  Link->ClearSavedForms();
  EXPECT_FALSE(Link->IsFormSaved(Form));
  EXPECT_EQ(Link->CountSaved(), 0);
}

} // namespace
