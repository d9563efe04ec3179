/*
 * Checks the control model without a window system: when a state change counts as a click, what a
 * peer is told, and in which order controls and peers go. A form owns the controls, TClickCounter
 * stands for the user's event handler, and TRecordingPeer notes the notices a window would get. A
 * real change gives one notice, and setting the same value again gives none. Peers are locals of
 * the tests, so they are either detached before the test ends or outlive the freeing of the form.
 */
#include "host/forms/Forms.h"
#include "host/forms/StdControls.h"
#include "tests/host/forms/ClickCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace QnHost;

namespace {

// Stands in for a window backend's peer: records what the control tells it.
struct TRecordingPeer : TControlPeer {
  // Kept in the order of arrival; a test clears it between steps to count the notices of one step.
  std::vector<TControlProperty> Changes;
  std::function<void()> OnDestroying;
  void PropertyChanged(TControlProperty Property) override { Changes.push_back(Property); }
  // The callback is optional, and calling an empty std::function would throw, hence the test.
  void ControlDestroying() override {
    if (OnDestroying) OnDestroying();
  }
};

class Controls : public ::testing::Test {
protected:
  // Runs after the locals of the test body are gone, so a peer declared there must be detached in
  // the body.
  void TearDown() override { Free(Form); }
  TForm* Form = New<TForm>(nullptr);
};

TEST_F(Controls, CheckedChangeReportsOneClickPerChange) {
  TCheckBox* Box = New<TCheckBox>(Form);
  TClickCounter Counter;
  Box->SetOnClick(Counter.Event());
  Box->SetChecked(true);
  EXPECT_EQ(Counter.Clicks, 1);
  Box->SetChecked(true); // no change, no click
  EXPECT_EQ(Counter.Clicks, 1);
  // Goes from true to false, which is a second real change and so a second click.
  Box->Toggle();
  EXPECT_FALSE(Box->Checked());
  EXPECT_EQ(Counter.Clicks, 2);
}

TEST_F(Controls, ClicksAreHeldBackWhileDisabledOrLoading) {
  TCheckBox* Box = New<TCheckBox>(Form);
  TClickCounter Counter;
  Box->SetOnClick(Counter.Event());
  Box->SetClicksDisabled(true);
  Box->SetChecked(true);
  // Only the event is held back; the state itself still changes.
  EXPECT_TRUE(Box->Checked());
  EXPECT_EQ(Counter.Clicks, 0);
  Box->SetClicksDisabled(false);
  Box->SetLoading(true); // a stored Checked being read is no user's click
  Box->SetChecked(false);
  // Still 0, so the click suppressed earlier was dropped and not saved up for later.
  EXPECT_EQ(Counter.Clicks, 0);
  Box->SetLoading(false);
  // Checked went back to false while loading, so this is a real change and counts as the first
  // click.
  Box->SetChecked(true);
  EXPECT_EQ(Counter.Clicks, 1);
}

TEST_F(Controls, AStateChangeRunsTheBoxsOwnClickOverrideWithTheNewState) {
  // A box that passes its state on in Click, as a box joined to others does: a change made from
  // outside fires the user's event first, then the override sees the new state.
  struct TSharingBox : TCheckBox {
    using TCheckBox::TCheckBox;
    std::vector<std::string> Log;
    void Click() override {
      // The inherited Click fires the user's event, so calling it first puts "user" in the log
      // before the shared state.
      TCheckBox::Click();
      Log.push_back(Checked() ? "shared true" : "shared false");
    }
  };
  TSharingBox* Box = New<TSharingBox>(Form);
  struct TUser {
    std::vector<std::string>* Log;
    void Clicked(TObject*) { Log->push_back("user"); }
  } User{&Box->Log};
  Box->SetOnClick(TNotifyEvent::Of<&TUser::Clicked>(&User));
  Box->SetChecked(true);
  Box->SetChecked(false);
  EXPECT_EQ(Box->Log, (std::vector<std::string>{"user", "shared true", "user", "shared false"}));
}

TEST_F(Controls, ButtonClickFiresTheUsersEventOnlyWhenSet) {
  TButton* Button = New<TButton>(Form);
  Button->Click(); // no event: nothing happens
  TClickCounter Counter;
  Button->SetOnClick(Counter.Event());
  Button->Click();
  EXPECT_EQ(Counter.Clicks, 1);
}

TEST_F(Controls, NewButtonControlsFollowEachOtherInTabOrder) {
  TButton* First = New<TButton>(Form);
  // The label takes no place in the tab order, so the check box made after it gets 1, not 2.
  New<TLabel>(Form);
  TCheckBox* Second = New<TCheckBox>(Form);
  TButton* Third = New<TButton>(Form);
  EXPECT_EQ(First->TabOrder(), 0);
  EXPECT_EQ(Second->TabOrder(), 1);
  EXPECT_EQ(Third->TabOrder(), 2);
}

TEST_F(Controls, ThePeerHearsOfEveryChangeAndOfNoNonChange) {
  TCheckBox* Box = New<TCheckBox>(Form);
  TRecordingPeer Peer, FormPeer;
  Box->SetPeer(&Peer);
  Form->SetPeer(&FormPeer);
  struct TCase {
    std::function<void()> Change;
    TRecordingPeer* Hears;
    TControlProperty Expected;
  };
  // The cases run in this order on the same two objects. SetBounds can alter several values in one
  // call but must still give a single cpBounds notice.
  const TCase Cases[] = {
      {[&] { Box->SetLeft(5); }, &Peer, cpBounds},
      {[&] { Box->SetBounds(5, 6, 7, 8); }, &Peer, cpBounds},
      {[&] { Box->SetCaption("Box"); }, &Peer, cpCaption},
      {[&] { Box->SetEnabled(false); }, &Peer, cpEnabled},
      {[&] { Box->Hide(); }, &Peer, cpVisible},
      {[&] { Box->SetTabOrder(4); }, &Peer, cpTabOrder},
      {[&] { Box->SetChecked(true); }, &Peer, cpChecked},
      {[&] { Form->SetColor(TIdent{"clWindow"}); }, &FormPeer, cpAppearance},
      {[&] { Form->Font()->SetHeight(-14); }, &FormPeer, cpAppearance},
      {[&] { Form->SetClientWidth(400); }, &FormPeer, cpBounds},
  };
  for (const TCase& Case : Cases) {
    Case.Change();
    // An ASSERT, because reading Changes[0] below needs at least one entry.
    ASSERT_EQ(Case.Hears->Changes.size(), 1u);
    EXPECT_EQ(Case.Hears->Changes[0], Case.Expected);
    // Emptied so that the repeated call can be seen to add nothing.
    Case.Hears->Changes.clear();
    Case.Change(); // the same value again changes nothing
    EXPECT_TRUE(Case.Hears->Changes.empty());
  }
  // Both peers die with this body, while the controls live on until TearDown.
  Box->SetPeer(nullptr);
  Form->SetPeer(nullptr);
}

TEST_F(Controls, AControlMadeOnAShownFormIsAnnouncedToTheFormsPeer) {
  TRecordingPeer FormPeer;
  Form->SetPeer(&FormPeer);
  New<TLabel>(Form);
  // The label has no peer yet when it is made, so the form's peer hears the news, and just once.
  EXPECT_EQ(FormPeer.Changes, std::vector<TControlProperty>{cpControls});
  Form->SetPeer(nullptr);
}

TEST(ControlLifetime, ControlsLetTheirPeersGoBeforeTheirFormDoes) {
  std::vector<std::string> Gone;
  TForm* Form = New<TForm>(nullptr);
  TButton* Button = New<TButton>(Form);
  TRecordingPeer ButtonPeer, FormPeer;
  ButtonPeer.OnDestroying = [&] { Gone.push_back("button"); };
  FormPeer.OnDestroying = [&] {
    EXPECT_EQ(Form->ComponentCount(), 0); // the form is still whole, its controls are gone
    Gone.push_back("form");
  };
  Button->SetPeer(&ButtonPeer);
  Form->SetPeer(&FormPeer);
  // The peers stay attached on purpose: freeing the form must call ControlDestroying on both while
  // they are still alive.
  Free(Form);
  EXPECT_EQ(Gone, (std::vector<std::string>{"button", "form"}));
}

TEST(FormControls, AreTheControlsTheFormOwnsInOrder) {
  TForm* Form = New<TForm>(nullptr);
  TLabel* Label = New<TLabel>(Form);
  New<TComponent>(Form); // not a control
  TButton* Button = New<TButton>(Form);
  EXPECT_EQ(Form->Controls(), (std::vector<TControl*>{Label, Button}));
  EXPECT_EQ(Button->Parent(), Form);
  // A top-level form has no parent; a control's parent is the form that owns it.
  EXPECT_EQ(Form->Parent(), nullptr);
  Free(Form);
}

} // namespace
