/*
 * Checks the ways from a name to a pin: looking it up in the registry, collecting the pins nested
 * in an object together with the property paths that lead to them, and linking one pin to another
 * given by name. Names are resolved relative to a root form, which matters because two live forms
 * may have the same name. A name without a pin can get a placeholder, which later look-ups find
 * and which goes when nothing needs it. Both fixtures free their forms first and then the
 * placeholders left over, so that none reaches the next test.
 */
#include "PersistTestTypes.h"

#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnPinLookup.h"
#include "pins/persist/internal/QnUnloadedPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace QnHost;

using namespace PersistTest;

namespace {

// Two instances of Form1 and one Form2, each with a node A; Form1 (the first) has an adder too.
class PinLookup : public testing::Test {
protected:
  void SetUp() override {
    First = MakeForm("Form1");
    Second = MakeForm("Form1");
    Other = MakeForm("Form2");
    // The adder has at least one pin from the start, as the cases below read its position 0
    // without setting a count.
    Adder = New<TPAdder>(First);
    Adder->SetName("Adder");
  }
  void TearDown() override {
    for (TPForm* Form : {First, Second, Other})
      Free(Form);
    FreePlaceholders();
  }
  static TPForm* MakeForm(const std::string& Name) {
    auto* Form = New<TPForm>();
    Form->SetName(Name);
    // The form is the node's owner and frees it, so no pointer is kept.
    New<TPNode>(Form)->SetName("A");
    return Form;
  }
  // Each form has a pin of this name, so comparing addresses shows which form a look-up went to.
  static TQnBasicPin* Output(TPForm* Form) { return Part(Form, "A")->OutputPin; }

  TPForm* First = nullptr;
  TPForm* Second = nullptr;
  TPForm* Other = nullptr;
  TPAdder* Adder = nullptr;
};

TEST_F(PinLookup, IdentNamesAreFoundWithinTheirRootAndAcrossRootsOfOtherNames) {
  TQnInternalPinList* Registry = QnPinRegistry();
  struct TCase {
    TPForm* Root;
    std::string Name;
    TQnBasicPin* Expected;
  };
  // A name may begin with its form or be relative to the root, as A.OutputPin is for Form2.
  // Without a root, the first of the two forms named Form1 is the one found. The ident look-up
  // knows the list position as _Pin0 and not by its display name Pin [0], which is why that case
  // expects null.
  const TCase Cases[] = {
      {First, "Form1.A.OutputPin", Output(First)},
      // Another instance of the same form is never meant.
      {Second, "Form1.A.OutputPin", Output(Second)},
      {First, "Form2.A.OutputPin", Output(Other)},
      {Other, "A.OutputPin", Output(Other)},
      {nullptr, "Form1.A.OutputPin", Output(First)},
      {First, "Form1.Adder.InputPins._Pin0", Adder->InputPins->GetPin(0)},
      {First, "Form1.Adder.InputPins.Pin [0]", nullptr},
      {First, "Form3.A.OutputPin", nullptr},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(Registry->GetByIdentName(Case.Root, Case.Name), Case.Expected) << Case.Name;

  EXPECT_EQ(Registry->GetByDisplayName(First, "Form1.Adder.InputPins.Pin [0]"),
            Adder->InputPins->GetPin(0));
  EXPECT_EQ(Registry->GetByDisplayName(Second, "Form1.A.OutputPin"), Output(Second));
  // The look-up by display name stays within the root given. By ident name, a pin of Form2 was
  // found from Form1 above.
  EXPECT_EQ(Registry->GetByDisplayName(Other, "Form1.A.OutputPin"), nullptr);
}

// Names change after pins were found by them: the look-ups follow at once.
TEST_F(PinLookup, LookupsFollowRenamedComponentsAndShiftedListPositions) {
  TQnInternalPinList* Registry = QnPinRegistry();
  TQnBasicPin* A = Output(First);
  ASSERT_EQ(Registry->GetByIdentName(First, "Form1.A.OutputPin"), A);
  // The old name has to stop working and the new one has to work at once, by ident name and by
  // display name alike.
  Part(First, "A")->SetName("Renamed");
  EXPECT_EQ(Registry->GetByIdentName(First, "Form1.A.OutputPin"), nullptr);
  EXPECT_EQ(Registry->GetByIdentName(First, "Form1.Renamed.OutputPin"), A);
  EXPECT_EQ(Registry->GetByDisplayName(First, "Renamed.OutputPin"), A);
  First->SetName("Form7");
  // The name of the form is part of the ident name, so renaming the form changes the names of the
  // pins below it too.
  EXPECT_EQ(Registry->GetByIdentName(nullptr, "Form7.Renamed.OutputPin"), A);

  Adder->InputPins->SetCount(3);
  TQnBasicPin* Third = Adder->InputPins->GetPin(2);
  ASSERT_EQ(Registry->GetByIdentName(First, "Form7.Adder.InputPins._Pin2"), Third);
  // Deleting position 0 moves the third pin from _Pin2 to _Pin1. Nothing is left at _Pin2, so that
  // name finds no pin.
  Adder->InputPins->Delete(0);
  EXPECT_EQ(Registry->GetByIdentName(First, "Form7.Adder.InputPins._Pin2"), nullptr);
  EXPECT_EQ(Registry->GetByIdentName(First, "Form7.Adder.InputPins._Pin1"), Third);
  EXPECT_EQ(Registry->GetByDisplayName(First, "Adder.InputPins.Pin [1]"), Third);
  // A given name takes the place of the default one, so Pin [1] finds nothing afterwards.
  Adder->InputPins->SetPinNameAt(1, "Last");
  EXPECT_EQ(Registry->GetByDisplayName(First, "Adder.InputPins.Pin [1]"), nullptr);
  EXPECT_EQ(Registry->GetByDisplayName(First, "Adder.InputPins.Last"), Third);
}

// Pins that were found and then freed are never found again, also when new pins (often at the
// same addresses and in the registry's places the freed ones left) take their names; for a few
// pins and for more than the registry lets go of at once, freed first first and last first.
TEST_F(PinLookup, FreedPinsAreNotFoundAndTheirNamesFindThePinsMadeSince) {
  TQnInternalPinList* Registry = QnPinRegistry();
  for (auto [Count, LastFirst] : {std::pair{3, false}, {6000, false}, {3, true}, {6000, true}}) {
    SCOPED_TRACE(testing::Message() << Count << (LastFirst ? " freed last first" : ""));
    auto Name = [](int I) { return "Form1.N" + std::to_string(I) + ".OutputPin"; };
    auto MakeNodes = [&] {
      std::vector<TPNode*> Nodes;
      for (int I = 0; I < Count; ++I) {
        Nodes.push_back(New<TPNode>(First));
        Nodes.back()->SetName("N" + std::to_string(I));
      }
      return Nodes;
    };
    std::vector<TPNode*> Old = MakeNodes();
    // Each name is looked up while its pin is alive, so that anything the registry remembers about
    // it would show as a wrong answer once the pin is freed.
    for (int I = 0; I < Count; ++I)
      ASSERT_EQ(Registry->GetByIdentName(First, Name(I)), Old[I]->OutputPin);
    if (LastFirst) std::reverse(Old.begin(), Old.end());
    for (TPNode* Node : Old)
      Free(Node);
    // Asking while no pin has these names also prepares the next check: a miss that was remembered
    // would hide the pins made below.
    for (int I = 0; I < Count; ++I)
      ASSERT_EQ(Registry->GetByIdentName(First, Name(I)), nullptr) << Name(I);
    // From here to the end of the loop body New is this vector and hides the function that makes
    // objects. New nodes therefore have to come from MakeNodes, which was defined before it.
    std::vector<TPNode*> New = MakeNodes();
    for (int I = 0; I < Count; ++I)
      ASSERT_EQ(Registry->GetByIdentName(First, Name(I)), New[I]->OutputPin) << Name(I);
    // The registry counts positions over the pins it holds, the newest last: each node's four
    // pins come after those made before.
    const int Last = Registry->Count() - 1;
    EXPECT_EQ((*Registry)[Last], New.back()->StatePin);
    EXPECT_EQ(Registry->IndexOf(New.back()->StatePin), Last);
    // The output pin is the first of a node's four and the state pin the last. With three nodes
    // the newest 12 pins are theirs, so the first output pin is at Last - 11, which is Last + 1 -
    // 12.
    EXPECT_EQ(Registry->IndexOf(New.front()->OutputPin), Last + 1 - 4 * Count);
    for (TPNode* Node : New)
      Free(Node);
  }
  // Freeing thousands of neighbours must not lose a pin that was there all along.
  EXPECT_EQ(Registry->GetByIdentName(First, "Form1.A.OutputPin"), Output(First));
}

TEST_F(PinLookup, AMissingNameGetsOnePlaceholderThatLookupsFindByItsStoredNames) {
  TQnInternalPinList* Registry = QnPinRegistry();
  TQnBasicPin* Made = Registry->GetByNameCreate(First, ptSource, "Form1.B.OutputPin",
                                                "Form1.B.OutputPin", "Form1.A.InputPin");
  auto* Placeholder = ObjectAs<TQnUnloadedPin>(Made);
  ASSERT_NE(Placeholder, nullptr);
  // A second request for the same name gets the same placeholder, although it comes from another
  // pin. CreatedFrom below still names the pin that asked first.
  EXPECT_EQ(Registry->GetByNameCreate(First, ptSource, "Form1.B.OutputPin", "Form1.B.OutputPin",
                                      "Form1.A.FloatPin"),
            Placeholder);
  // The second Form1 finds the placeholder too, while a live pin of the first form would not be
  // meant from there.
  EXPECT_EQ(Registry->GetByIdentName(Second, "Form1.B.OutputPin"), Placeholder);
  EXPECT_EQ(QnPlaceholderList()->GetByIdentName(First, "B.OutputPin"), Placeholder);
  EXPECT_EQ(Placeholder->GetPinType(), ptSource);
  // GetRoot and Root differ here: the placeholder has no root of its own as a pin, but it
  // remembers the form it stands in for.
  EXPECT_EQ(Placeholder->GetRoot(), nullptr);
  EXPECT_EQ(Placeholder->Root(), First);
  EXPECT_EQ(Placeholder->GetRootName(), "Form1");
  EXPECT_EQ(Placeholder->GetFullName(false), "B.OutputPin");
  EXPECT_EQ(Placeholder->CreatedFrom(), "Form1.A.InputPin");

  // The root is kept only when it is the one the name begins with.
  auto* Elsewhere = ObjectAs<TQnUnloadedPin>(
      Registry->GetByNameCreate(First, ptSink, "Form9.C.InputPin", "Form9.C.InputPin", ""));
  ASSERT_NE(Elsewhere, nullptr);
  EXPECT_EQ(Elsewhere->Root(), nullptr);
  EXPECT_EQ(Registry->GetByNameCreate(First, ptSink, "", "Form1.A.InputPin", ""), nullptr);
  // One placeholder for B and one for C; the repeated request added none.
  EXPECT_EQ(PlaceholderCount(), 2);
}

// A persistent object that holds a pin, the next link of a chain and, when asked, a property
// whose getter raises.
class TChain : public TPersistent {
  QN_CLASS(TChain)
public:
  TQnPin* Pin = nullptr;
  TChain* Next = nullptr;
  bool Raise = false;
  TChain* Broken() const {
    if (Raise) throw Exception("broken");
    return nullptr;
  }
};
// The order of the table matters to the test of the raise: Pin and Next come before Broken, so
// their pins are already collected when the getter raises.
inline const TPropInfo TChainProps[] = {
    Property<&TChain::Pin>("Pin"),
    Property<&TChain::Next>("Next"),
    Property<&TChain::Broken>("Broken"),
};
QN_DEFINE_CLASS_PROPS(TChain, TPersistent, TChainProps);

// Builds a chain of the given length, each link with a pin of its own, and publishes only the
// first link. The length must be at least 1, because Chain reads the front of Links.
class TChainHolder : public TComponent {
  QN_CLASS(TChainHolder)
public:
  explicit TChainHolder(int Length) : TComponent(nullptr), Links(Length) {
    for (int I = 0; I < Length; ++I) {
      Links[I] = New<TChain>();
      // The holder is the owner of the pins. The links are persistent objects without an owner, so
      // BeforeDestruction has to free them by hand.
      Links[I]->Pin = New<PinTest::TIntSink>(this);
      if (I > 0) Links[I - 1]->Next = Links[I];
    }
  }
  void BeforeDestruction() override {
    // Goes by Links and not by Next, so that the freeing does not depend on how a test has rewired
    // the chain.
    for (TChain* Link : Links) {
      Free(Link->Pin);
      Free(Link);
    }
    TComponent::BeforeDestruction();
  }
  TChain* Chain() const { return Links.front(); }
  std::vector<TChain*> Links;
};
inline const TPropInfo TChainHolderProps[] = {Property<&TChainHolder::Chain>("Chain")};
QN_DEFINE_CLASS_PROPS(TChainHolder, TComponent, TChainHolderProps);

// Keeps the order of the entries, since the tests also check the order in which pins are
// collected.
std::vector<std::string> Names(const TQnNamedPinList& List) {
  std::vector<std::string> Result;
  for (const TQnNamedPin& Entry : List)
    Result.push_back(Entry.Name);
  return Result;
}

TEST_F(PinLookup, CollectingNamesNestedPinsOuterPropertyFirstAndPinsOfListsBothWays) {
  TQnNamedPinList Found;
  // The class name is a filter: of the node's four pins only the two sinks are kept, not the
  // output pin or the state pin.
  EXPECT_TRUE(CollectPins(Part(First, "A"), "TQnSinkPin", Found, false));
  EXPECT_EQ(Names(Found), (std::vector<std::string>{"InputPin", "FloatPin"}));

  Adder->InputPins->SetCount(2);
  // Only position 1 gets a name, so the display names below show both a default and a given one,
  // while the ident names stay _Pin0 and _Pin1.
  Adder->InputPins->SetPinName(static_cast<TQnPin*>(Adder->InputPins->GetPin(1)), "Second");
  for (bool IdentNames : {true, false}) {
    Found.clear();
    EXPECT_TRUE(CollectPins(Adder, "TQnPin", Found, IdentNames));
    EXPECT_EQ(
        Names(Found),
        IdentNames
            ? (std::vector<std::string>{"OutputPin", "InputPins._Pin0", "InputPins._Pin1"})
            : (std::vector<std::string>{"OutputPin", "InputPins.Pin [0]", "InputPins.Second"}));
  }

  // Each name is the path of properties from the holder to the pin, so the third link's pin is
  // Chain.Next.Next.Pin. The pin of a link comes before those of the links after it.
  auto* Holder = New<TChainHolder>(3);
  Found.clear();
  EXPECT_TRUE(CollectPins(Holder, "TQnPin", Found, true));
  EXPECT_EQ(Names(Found),
            (std::vector<std::string>{"Chain.Pin", "Chain.Next.Pin", "Chain.Next.Next.Pin"}));
  Free(Holder);
}

TEST_F(PinLookup, CollectingStopsDeepNestingWalksACycleOnceAndReportsARaise) {
  // The chain is longer than the walk goes deep: 20 of the 25 pins are found and the last five
  // links are left out, yet the result is still true.
  auto* Deep = New<TChainHolder>(25);
  TQnNamedPinList Found;
  // The walk that meets the too deep object reports it; the walks above it do not.
  EXPECT_TRUE(CollectPins(Deep, "TQnPin", Found, true));
  EXPECT_EQ(Found.size(), 20u);

  // The second link now leads back to the first. The walk has to notice that it has been there, or
  // the two pins would be named again and again.
  Deep->Links[1]->Next = Deep->Links[0];
  Found.clear();
  EXPECT_TRUE(CollectPins(Deep, "TQnPin", Found, true));
  EXPECT_EQ(Names(Found), (std::vector<std::string>{"Chain.Pin", "Chain.Next.Pin"}));

  // Puts the chain back together before the holder is freed.
  Deep->Links[1]->Next = Deep->Links[2];
  Free(Deep);

  // What was found before the raise stays.
  auto* Short = New<TChainHolder>(2);
  Short->Links[0]->Raise = true;
  Found.clear();
  // The walk starts at the link itself, so the names have no Chain in front. The raise comes from
  // that same object, and here the result is false.
  EXPECT_FALSE(CollectPins(Short->Links[0], "TQnPin", Found, true));
  EXPECT_EQ(Names(Found), (std::vector<std::string>{"Pin", "Next.Pin"}));
  Free(Short);
}

// Form1 with the nodes A and B, Form2 with the node C.
class LinkByName : public testing::Test {
protected:
  void SetUp() override {
    Form1 = MakeForm("Form1", {"A", "B"});
    Form2 = MakeForm("Form2", {"C"});
  }
  void TearDown() override {
    Free(Form1);
    Free(Form2);
    FreePlaceholders();
  }
  static TPForm* MakeForm(const std::string& Name, std::initializer_list<const char*> Nodes) {
    auto* Form = New<TPForm>();
    Form->SetName(Name);
    for (const char* Node : Nodes)
      New<TPNode>(Form)->SetName(Node);
    return Form;
  }
  // These look the node up by its name at each call, so the nodes must keep the names SetUp gave
  // them.
  TPNode* A() const { return Part(Form1, "A"); }
  TPNode* B() const { return Part(Form1, "B"); }
  TPNode* C() const { return Part(Form2, "C"); }

  TPForm* Form1 = nullptr;
  TPForm* Form2 = nullptr;
};

TEST_F(LinkByName, ASinkLinksToTheSourceNamedOrToAPlaceholderAndShowsItsLink) {
  EXPECT_TRUE(A()->InputPin->TryLinkTo(nullptr, "Form1.B.OutputPin", "Form1.B.OutputPin", false));
  EXPECT_EQ(A()->InputPin->GetSourcePin(), B()->OutputPin);
  // The form's name is left out when the source is in the sink's own form, and shown when it is in
  // another, as with Form2 below.
  EXPECT_EQ(A()->InputPin->GetLinkStr(), "B.OutputPin");
  EXPECT_TRUE(A()->InputPin->TryLinkTo(nullptr, "Form2.C.OutputPin", "Form2.C.OutputPin", false));
  EXPECT_EQ(A()->InputPin->GetLinkStr(), "Form2.C.OutputPin");

  // Form2 has no D, but linking still succeeds: the sink gets a placeholder as its source and
  // shows the stored name as its link.
  EXPECT_TRUE(A()->InputPin->TryLinkTo(nullptr, "Form2.D.OutputPin", "Form2.D.OutputPin", false));
  EXPECT_NE(ObjectAs<TQnUnloadedPin>(A()->InputPin->GetSourcePin()), nullptr);
  EXPECT_EQ(A()->InputPin->GetLinkStr(), "Form2.D.OutputPin");
  // The name nil takes the link away. The placeholder was needed only by this sink, so it goes too
  // and the count ends at 0.
  EXPECT_TRUE(A()->InputPin->TryLinkTo(nullptr, "nil", "", false));
  EXPECT_EQ(A()->InputPin->GetSourcePin(), nullptr);
  EXPECT_EQ(A()->InputPin->GetLinkStr(), "");
  EXPECT_EQ(PlaceholderCount(), 0);
}

TEST_F(LinkByName, AStatePinLinksToACandidateOfItsFormOrOfTheFormGiven) {
  TQnStatePin* State = A()->StatePin;
  // Without a form given, the name is looked up in the state pin's own form, with or without the
  // form's name in front.
  EXPECT_TRUE(State->TryLinkTo(nullptr, "B.InputPin"));
  EXPECT_TRUE(State->IsConnectedTo(B()->InputPin));
  EXPECT_TRUE(State->TryLinkTo(nullptr, "Form1.B.StatePin"));
  EXPECT_TRUE(State->IsConnectedTo(B()->StatePin));
  // A float sink takes no integer state without a converter, and nothing is named so.
  EXPECT_FALSE(State->TryLinkTo(nullptr, "B.FloatPin"));
  // Unlike a sink, a state pin makes no placeholder for a name that is not found; it just reports
  // the failure.
  EXPECT_FALSE(State->TryLinkTo(nullptr, "B.Nothing"));
  // Passing C makes the pins of its form the candidates, which is how a pin of Form2 can be
  // reached from Form1.
  EXPECT_TRUE(State->TryLinkTo(C(), "Form2.C.StatePin"));
  EXPECT_TRUE(State->IsConnectedTo(C()->StatePin));

  TQnNamedPinList Linkable;
  // Each name is put together from the prefix Form2, the separator and the path within the form.
  // C's float pin is missing from the result because only compatible pins are asked for.
  EXPECT_TRUE(CollectLinkablePins(Linkable, Form2, State, lfCompatible, "Form2", "."));
  std::vector<std::string> Names;
  for (const TQnNamedPin& Entry : Linkable)
    Names.push_back(Entry.Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"Form2.C.OutputPin", "Form2.C.InputPin",
                                             "Form2.C.StatePin"}));

  EXPECT_TRUE(State->TryLinkTo(nullptr, ""));
  EXPECT_FALSE(State->IsStateConnected());
}

} // namespace
