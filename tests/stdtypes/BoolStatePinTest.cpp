// The Boolean state pin: the members of one state link stay at one value, and a value that comes
// back to a member that already holds it is not sent again.
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <array>

using namespace QnHost;

namespace {

// Stands for a check box: it shows every value its state pin receives, and a change of what it
// shows counts as a click, which sets the pin's value (as a user's click would).
struct TBox {
  TBox()
      : Pin(Make<TQnBoolStatePin>(nullptr, TQnBoolChangeEvent::Of<&TBox::Received>(this),
                                  nullptr)) {}
  void Received(TQnPin* Sender, bool AValue) {
    EXPECT_EQ(Sender, Pin.get());
    ++Receptions;
    if (Checked == AValue) return;
    Checked = AValue;
    Pin->SetValue(Checked);
  }
  void Click(bool AValue) {
    Checked = AValue;
    Pin->SetValue(AValue);
  }

  TOwned<TQnBoolStatePin> Pin;
  bool Checked = false;
  int Receptions = 0;
};

class BoolStatePin : public testing::Test {
protected:
  void SetUp() override {
    for (TBox& Box : Boxes)
      Box.Pin->JoinStateByName("BoolStatePinTestLink");
    Sink->JoinStateByName("BoolStatePinTestLink");
    for (TBox& Box : Boxes)
      Box.Receptions = 0;
    Log.Values.clear();
  }

  std::array<TBox, 3> Boxes;
  TChangeLog<bool> Log;
  TOwned<TQnBoolSinkPin> Sink =
      Make<TQnBoolSinkPin>(nullptr, Log.Event<TQnBoolChangeEvent>(), nullptr);
};

TEST_F(BoolStatePin, MembersOfOneLinkStayInStepWithoutSendingTwice) {
  ASSERT_EQ(Boxes[0].Pin->PinCount(), 4);
  Boxes[0].Click(true);
  for (TBox& Box : Boxes) {
    EXPECT_TRUE(Box.Checked);
    EXPECT_TRUE(Box.Pin->Value());
  }
  // Each other member heard the click once; the echoes of its own box sent nothing.
  EXPECT_EQ(Boxes[0].Receptions, 0);
  EXPECT_EQ(Boxes[1].Receptions, 1);
  EXPECT_EQ(Boxes[2].Receptions, 1);
  EXPECT_EQ(Log.Values, std::vector<bool>{true});

  Boxes[2].Click(false);
  for (TBox& Box : Boxes)
    EXPECT_FALSE(Box.Checked);
  EXPECT_EQ(Boxes[0].Receptions, 1);
  EXPECT_EQ(Boxes[1].Receptions, 2);
  EXPECT_EQ(Boxes[2].Receptions, 1);
  EXPECT_EQ(Log.Values, (std::vector<bool>{true, false}));
}

TEST_F(BoolStatePin, SettingTheValueAlreadyHeldSendsNothing) {
  Boxes[0].Click(false); // every pin starts false
  for (TBox& Box : Boxes)
    EXPECT_EQ(Box.Receptions, 0);
  EXPECT_TRUE(Log.Values.empty());
}

TEST_F(BoolStatePin, AJoiningMemberIsBroughtToTheLinksValue) {
  Boxes[1].Click(true);
  TBox Late;
  Late.Pin->JoinStateByName("BoolStatePinTestLink");
  EXPECT_TRUE(Late.Checked);
  EXPECT_TRUE(Late.Pin->Value());
  EXPECT_TRUE(Boxes[0].Pin->Value());
}

TEST(BoolStatePinSubmit, AdoptsABooleanPassingThroughEvenWhenTheHandlerRefusesIt) {
  auto Pin = Make<TQnBoolStatePin>(nullptr, TQnBoolChangeEvent(), nullptr);
  auto Refusing = Make<TProbeSinkPin<IQnIntegerStream>>();
  const TGUID ID = IQnBoolStream::IID;
  EXPECT_EQ(Pin->SubmitValue(StreamOf(Refusing.get()), &ID,
                             NewOperation<TQnSuppliedBoolOperation>(true).Get(), 0),
            0);
  EXPECT_TRUE(Pin->Value());
  EXPECT_TRUE(Refusing->Deliveries.empty());

  // On a new link the handler receives the pin's value, not the announcing operation.
  auto Taking = Make<TProbeSinkPin<IQnBoolStream>>();
  Pin->SubmitValue(StreamOf(Taking.get()), &ID, NewOperation<TQnNotifyOperation>().Get(),
                   nsNewLink);
  ASSERT_EQ(Taking->Deliveries.size(), 1u);
  ASSERT_NE(Taking->Deliveries[0].As<TQnSuppliedBoolOperation>(), nullptr);
  EXPECT_TRUE(Taking->Deliveries[0].As<TQnSuppliedBoolOperation>()->Value);
}

} // namespace
