/*
 * Checks how links survive when a pin is named before it exists. A placeholder is fetched from the
 * registry by full name and linked like a real pin. Once a node with that name is made, its pin's
 * ResolvePlaceholders takes over the links and the placeholder goes away. The tests follow the
 * links through this exchange: where they end, in which order sinks are served and how many
 * placeholders remain.
 */
#include "PersistTestTypes.h"

#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnUnloadedPin.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PersistTest;

namespace {

// Form1 with the nodes S1 and S2; the node Src is made later, when a test loads it.
class Placeholder : public testing::Test {
protected:
  void SetUp() override {
    Form = New<TPForm>();
    Form->SetName("Form1");
    S1 = Node("S1");
    S2 = Node("S2");
  }
  void TearDown() override {
    Free(Form);
    // A placeholder that never had a link, such as Running in the last test, is not removed by an
    // unlink. Clearing the rest here keeps the next test's exact counts valid.
    FreePlaceholders();
  }
  TPNode* Node(const std::string& Name) {
    auto* Made = New<TPNode>(Form);
    Made->SetName(Name);
    return Made;
  }
  // Repeated calls with the same name and type give the same placeholder while it lives, so tests
  // can use this both to make one and to look it up.
  TQnUnloadedPin* PlaceholderFor(const std::string& Name, TQnPinType Type) {
    return ObjectAs<TQnUnloadedPin>(
        QnPinRegistry()->GetByNameCreate(Form, Type, Name, Name, "Form1.Test"));
  }

  TPForm* Form = nullptr;
  TPNode* S1 = nullptr;
  TPNode* S2 = nullptr;
};

TEST_F(Placeholder, SinksThatNameAMissingSourceShareOnePlaceholderUntilTheSourceTakesItOver) {
  TQnUnloadedPin* Missing = PlaceholderFor("Form1.Src.OutputPin", ptSource);
  ASSERT_NE(Missing, nullptr);
  // The sinks of a running form link to a placeholder made for that form.
  EXPECT_TRUE(S1->InputPin->Connect(Missing));
  EXPECT_EQ(PlaceholderFor("Form1.Src.OutputPin", ptSource), Missing);
  EXPECT_TRUE(S2->InputPin->Connect(Missing));
  EXPECT_EQ(S1->InputPin->GetSourcePin(), Missing);
  EXPECT_TRUE(Missing->IsConnectedTo(S2->InputPin));

  TPNode* Src = Node("Src");
  // The match is by name: owner Form1, node Src and its OutputPin give "Form1.Src.OutputPin".
  // Missing is gone after this call, so its pointer must not be used again.
  Src->OutputPin->ResolvePlaceholders();
  EXPECT_EQ(PlaceholderCount(), 0);
  ASSERT_EQ(Src->OutputPin->GetSinkCount(), 2);
  // In the order the links were made.
  EXPECT_EQ(Src->OutputPin->GetSinkPin(0), S1->InputPin);
  EXPECT_EQ(Src->OutputPin->GetSinkPin(1), S2->InputPin);
  Src->OutputPin->Send(7);
  EXPECT_EQ(S1->InputPin->LastValue, 7);
  EXPECT_EQ(S2->InputPin->LastValue, 7);
}

TEST_F(Placeholder, ASourceReadBeforeItsSinksKeepsTheirOrderAndAfterPinsAsTheyArrive) {
  TPNode* Src = Node("Src");
  TQnUnloadedPin* First = PlaceholderFor("Form1.S3.InputPin", ptSink);
  TQnUnloadedPin* Second = PlaceholderFor("Form1.S4.InputPin", ptSink);
  EXPECT_TRUE(Src->OutputPin->ConnectSinkAfter(First, nullptr));
  EXPECT_TRUE(Src->OutputPin->ConnectSinkAfter(Second, First));
  EXPECT_EQ(Src->OutputPin->GetNotifyAfterPin(Second), First);

  // The later sink first: its after-pin is still a placeholder then.
  TPNode* S4 = Node("S4");
  S4->InputPin->ResolvePlaceholders();
  TPNode* S3 = Node("S3");
  S3->InputPin->ResolvePlaceholders();
  EXPECT_EQ(PlaceholderCount(), 0);
  ASSERT_EQ(Src->OutputPin->GetSinkCount(), 2);
  // S4's link was recorded behind First, so resolving S3 has to replace First in that record as
  // well as in the sink list.
  EXPECT_EQ(Src->OutputPin->GetNotifyAfterPin(S4->InputPin), S3->InputPin);
  Src->OutputPin->Send(3);
  EXPECT_EQ(S3->InputPin->LastValue, 3);
  EXPECT_EQ(S4->InputPin->LastValue, 3);
}

TEST_F(Placeholder, APlaceholderGoesWithItsLastLinkUnlessAnEditorHoldsIt) {
  TQnUnloadedPin* Missing = PlaceholderFor("Form1.Src.OutputPin", ptSource);
  S1->InputPin->Connect(Missing);
  S1->InputPin->Connect(nullptr);
  EXPECT_EQ(PlaceholderCount(), 0);

  // The earlier placeholder went with its link, so the same name now yields a new one.
  TQnUnloadedPin* Edited = PlaceholderFor("Form1.Src.OutputPin", ptSource);
  Edited->SetInEditor(true);
  S1->InputPin->Connect(Edited);
  S1->InputPin->Connect(nullptr);
  EXPECT_EQ(PlaceholderCount(), 1);
  // With no link left, the editor flag was all that held the placeholder; clearing it frees
  // Edited.
  Edited->SetInEditor(false);
  EXPECT_EQ(PlaceholderCount(), 0);
}

TEST_F(Placeholder, APinTakesOverEveryPlaceholderOfItsNameAlsoOnesForAnotherForm) {
  auto* Form2 = New<TPForm>();
  Form2->SetName("Form2");
  // Made while Form1 was read: no root, and the name of the other form in front.
  auto* Remote = ObjectAs<TQnUnloadedPin>(QnPinRegistry()->GetByNameCreate(
      Form, ptSource, "Form2.Src.OutputPin", "Form2.Src.OutputPin", "Form1.S1.InputPin"));
  ASSERT_NE(Remote, nullptr);
  EXPECT_EQ(Remote->Root(), nullptr);
  EXPECT_EQ(Remote->GetRootName(), "Form2");
  S1->InputPin->Connect(Remote);
  // The name without the root form is a second name of the same pin.
  auto* Short =
      New<TQnUnloadedPin>(Form2, ptSource, "Src.OutputPin", "Src.OutputPin", "Form1.S2.InputPin");
  S2->InputPin->Connect(Short);

  auto* Src = New<TPNode>(Form2);
  Src->SetName("Src");
  // One call clears both placeholders: Remote by the full name, Short by the name relative to its
  // root Form2.
  Src->OutputPin->ResolvePlaceholders();
  EXPECT_EQ(PlaceholderCount(), 0);
  EXPECT_EQ(S1->InputPin->GetSourcePin(), Src->OutputPin);
  EXPECT_EQ(S2->InputPin->GetSourcePin(), Src->OutputPin);
  // TearDown frees only Form, so Form2 is freed here; Src goes with it and S1's pin must drop its
  // source.
  Free(Form2);
  EXPECT_EQ(S1->InputPin->GetSourcePin(), nullptr);
}

TEST_F(Placeholder, APlaceholderIsDesignedExactlyWhenItsRootIs) {
  TQnUnloadedPin* Running = PlaceholderFor("Form1.Src.OutputPin", ptSource);
  EXPECT_FALSE(Running->IsDesigning());
  Form->SetDesigning(true);
  TQnUnloadedPin* Designed = PlaceholderFor("Form1.Other.OutputPin", ptSource);
  EXPECT_TRUE(Designed->IsDesigning());
  EXPECT_TRUE(S1->InputPin->Connect(Designed));
  EXPECT_FALSE(S2->InputPin->CanConnectTo(Running, true));
  // This switch overrides the form's own designing state. It is not part of the fixture, so it
  // must be set back before the test ends.
  SetQnNeverDesigning(true);
  EXPECT_FALSE(Designed->IsDesigning());
  SetQnNeverDesigning(false);
  Form->SetDesigning(false);
}

} // namespace
