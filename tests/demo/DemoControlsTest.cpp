// The demo button, label and check box, headless: draws sent on clicks, numbers shown as
// captions, and check boxes kept in step through their state link.
#include "demo/QnDemoButton.h"
#include "demo/QnDemoCheckBox.h"
#include "demo/QnDemoLabel.h"
#include "tests/demo/DemoDraws.h"
#include "tests/host/forms/ClickCounter.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>

using namespace QnHost;

namespace {

// A button linked to a label and to a sink that records what the button sends.
class DemoButton : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Button->OutputPin()->Connect(Label->InputPin()));
    ASSERT_TRUE(Button->OutputPin()->Connect(Sent.get()));
    Label->SetCaption("stored");
    Button->SetOnClick(Counter.Event());
    Log.Values.clear(); // the value the new link announced
  }

  TOwned<TQnDemoButton> Button = Make<TQnDemoButton>(nullptr);
  TOwned<TQnDemoLabel> Label = Make<TQnDemoLabel>(nullptr);
  TChangeLog<int32_t> Log;
  TOwned<TQnIntegerSinkPin> Sent =
      Make<TQnIntegerSinkPin>(nullptr, Log.Event<TQnIntegerChangeEvent>(), nullptr);
  TClickCounter Counter;
};

TEST_F(DemoButton, AClickSendsItsDrawAndFiresTheUsersClickEvent) {
  SeedForDraw(37);
  Button->Click();
  EXPECT_EQ(Log.Values, std::vector<int32_t>{37});
  EXPECT_EQ(Button->OutputPin()->Value(), 37);
  EXPECT_EQ(Label->Caption(), "37");
  EXPECT_EQ(Counter.Clicks, 1);
}

TEST_F(DemoButton, ARepeatedDrawIsSentOnce) {
  const int32_t Draw = SeedForRepeatedDraw();
  Button->Click();
  Label->SetCaption("shown");
  Button->Click();
  EXPECT_EQ(Log.Values, std::vector<int32_t>{Draw});
  EXPECT_EQ(Label->Caption(), "shown");
  EXPECT_EQ(Counter.Clicks, 2);
}

TEST_F(DemoButton, AFirstDrawOfZeroSendsNothing) {
  SeedForDraw(0);
  Button->Click();
  EXPECT_TRUE(Log.Values.empty());
  EXPECT_EQ(Label->Caption(), "stored");
  EXPECT_EQ(Counter.Clicks, 1);
}

TEST_F(DemoButton, DrawsCoverMinus100To99AndNothingElse) {
  SetRandSeed(2024);
  std::set<int32_t> Drawn;
  for (int I = 0; I < 5000; ++I) {
    Button->Click();
    Drawn.insert(Button->OutputPin()->Value());
  }
  EXPECT_EQ(Drawn.size(), 200u);
  EXPECT_EQ(*Drawn.begin(), -100);
  EXPECT_EQ(*Drawn.rbegin(), 99);
}

TEST(DemoLabel, ShowsEachNumberInDecimal) {
  auto Label = Make<TQnDemoLabel>(nullptr);
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  ASSERT_TRUE(Source->Connect(Label->InputPin()));
  EXPECT_EQ(Label->Caption(), "0"); // the value the new link announced
  for (auto [Value, Text] : std::initializer_list<std::pair<int32_t, const char*>>{
           {-100, "-100"}, {99, "99"}, {7, "7"}, {0, "0"}, {INT32_MIN, "-2147483648"}}) {
    Source->SetValue(Value);
    EXPECT_EQ(Label->Caption(), Text);
  }
}

// Three boxes in one state link, with a label and a button whose enable and visible pins are
// joined to it, as the demo form wires them.
class DemoCheckBoxLink : public testing::Test {
protected:
  void SetUp() override {
    Label->EnableInputPin()->JoinStateByName(LinkName);
    Button->EnableInputPin()->JoinStateByName(LinkName);
    Button->VisibleInputPin()->JoinStateByName(LinkName);
    for (auto& Box : Boxes) {
      Box->StatePin()->JoinStateByName(LinkName);
      Box->SetOnClick(Counter[&Box - Boxes.data()].Event());
    }
  }

  void ExpectAll(bool Checked) {
    for (auto& Box : Boxes) {
      EXPECT_EQ(Box->Checked(), Checked);
      EXPECT_EQ(Box->StatePin()->Value(), Checked);
    }
    EXPECT_EQ(Label->Enabled(), Checked);
    EXPECT_EQ(Button->Enabled(), Checked);
    EXPECT_EQ(Button->Visible(), Checked);
  }

  static constexpr const char* LinkName = "DemoCheckBoxTestLink";
  TOwned<TQnDemoLabel> Label = Make<TQnDemoLabel>(nullptr);
  TOwned<TQnDemoButton> Button = Make<TQnDemoButton>(nullptr);
  std::array<TOwned<TQnDemoCheckBox>, 3> Boxes{Make<TQnDemoCheckBox>(nullptr),
                                               Make<TQnDemoCheckBox>(nullptr),
                                               Make<TQnDemoCheckBox>(nullptr)};
  std::array<TClickCounter, 3> Counter;
};

TEST_F(DemoCheckBoxLink, JoiningBringsEveryMemberToTheLinksValue) {
  ExpectAll(false);
  for (const TClickCounter& Clicks : Counter)
    EXPECT_EQ(Clicks.Clicks, 0);
}

TEST_F(DemoCheckBoxLink, ATickOnOneBoxTicksTheOthersAndFiresTheirOwnClickEvents) {
  Boxes[1]->Toggle(); // the user's click
  ExpectAll(true);
  // Every box reports one click: the user's on the second, the link's change on the others.
  for (const TClickCounter& Clicks : Counter)
    EXPECT_EQ(Clicks.Clicks, 1);

  Boxes[2]->Toggle();
  ExpectAll(false);
  for (const TClickCounter& Clicks : Counter)
    EXPECT_EQ(Clicks.Clicks, 2);
}

} // namespace
