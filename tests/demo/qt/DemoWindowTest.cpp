// What the user sees of the demonstration window, with real widgets and simulated clicks: on the
// program's stored form, and on the same form made in code.
#include "demo/Unit1.h"
#include "host/qt/QtBackend.h"
#include "tests/demo/DemoDraws.h"
#include "tests/demo/qt/DemoFormInCode.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

using namespace QnHost;

namespace {

// The test parameter: each test runs once for either way of making the form, and both must look
// and behave the same.
enum class TFormSource { StoredForm, MadeInCode };

// These words also become the ends of the test names, where GoogleTest allows only letters, digits
// and underscores.
const char* NameOf(TFormSource Source) {
  return Source == TFormSource::StoredForm ? "StoredForm" : "MadeInCode";
}
// Test output names the parameter instead of showing its bytes.
void PrintTo(TFormSource Source, std::ostream* Out) {
  *Out << NameOf(Source);
}

// The order counts: LabelTexts returns the texts by index, with the sum last.
const std::array<const char*, 4> Labels{"QnDemoLabel1", "QnDemoLabel2", "QnDemoLabel3",
                                        "QnDemoLabel4"};
// The first three share one link; the fourth belongs to the other.
const std::array<const char*, 4> Boxes{"QnDemoCheckBox1", "QnDemoCheckBox2", "QnDemoCheckBox3",
                                       "QnDemoCheckBox4"};

// Makes and shows a new form for each test and frees it afterwards, so ticks and draws do not
// carry over. The helpers find widgets by component name, which lets one test serve both forms.
class DemoWindow : public testing::TestWithParam<TFormSource> {
protected:
  void SetUp() override {
    Form = GetParam() == TFormSource::StoredForm ? New<TForm1>(nullptr) : MakeDemoFormInCode();
    Form->Show();
  }

  // Every test leaves a picture of the window as it ended.
  void TearDown() override {
    if (!Form) return; // the form could not be made
    const testing::TestInfo* Test = testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = std::string(Test->test_suite_name()) + "." + Test->name();
    // A parameterised test name holds a slash, which would be read as a folder:
    // DemoWindow.AtStart/StoredForm is saved as DemoWindow.AtStart_StoredForm.png.
    for (char& C : Name)
      if (C == '/') C = '_';
    // The picture has to be taken before Free, while the form still has its widget.
    QImage Picture = WidgetOf(Form)->grab().toImage();
    EXPECT_TRUE(Picture.save(QString::fromStdString(QN_SCREENSHOT_DIR "/" + Name + ".png")));
    Free(Form);
    // Qt deletes objects given to deleteLater only when this event is delivered. Delivering it
    // here keeps such widgets from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A missing component or widget is recorded as a failure under its name and gives null. EXPECT
  // is used because ASSERT cannot stand in a function that returns a value.
  QWidget* Widget(const char* Name) const {
    TComponent* Component = Form->FindComponent(Name);
    EXPECT_NE(Component, nullptr) << Name;
    QWidget* Result = Component ? WidgetOf(ObjectAs<TControl>(Component)) : nullptr;
    EXPECT_NE(Result, nullptr) << Name;
    return Result;
  }
  // A widget that is no QLabel gives "(no label)", so the comparison fails with a readable text.
  std::string Text(const char* Name) const {
    auto* Label = qobject_cast<QLabel*>(Widget(Name));
    return Label ? Label->text().toStdString() : "(no label)";
  }
  std::array<std::string, 4> LabelTexts() const {
    return {Text(Labels[0]), Text(Labels[1]), Text(Labels[2]), Text(Labels[3])};
  }
  bool Ticked(const char* Name) const {
    auto* Box = qobject_cast<QAbstractButton*>(Widget(Name));
    return Box && Box->isChecked();
  }
  // Qt calls a widget visible only when its parents are too, so this relies on SetUp having shown
  // the form.
  bool Shown(const char* Name) const { return Widget(Name)->isVisible(); }
  bool Usable(const char* Name) const { return Widget(Name)->isEnabled(); }
  void Click(const char* Name) const { QTest::mouseClick(Widget(Name), Qt::LeftButton); }

  TForm* Form = nullptr;
};

// The start state follows from both links being off: the first keeps Label1 disabled, the second
// keeps Button1 hidden and Button2 disabled.
TEST_P(DemoWindow, AtStart) {
  EXPECT_EQ(WidgetOf(Form)->windowTitle(), "Form1");
  EXPECT_EQ(WidgetOf(Form)->size(), QSize(554, 327));
  for (const char* Label : Labels) {
    EXPECT_EQ(Text(Label), "0") << Label;
    EXPECT_TRUE(Shown(Label)) << Label;
  }
  EXPECT_FALSE(Usable("QnDemoLabel1"));
  for (const char* Label : {"QnDemoLabel2", "QnDemoLabel3", "QnDemoLabel4"})
    EXPECT_TRUE(Usable(Label)) << Label;
  EXPECT_FALSE(Shown("QnDemoButton1"));
  EXPECT_TRUE(Shown("QnDemoButton2"));
  EXPECT_FALSE(Usable("QnDemoButton2"));
  EXPECT_TRUE(Shown("QnDemoButton3"));
  EXPECT_TRUE(Usable("QnDemoButton3"));
  for (const char* Box : Boxes) {
    EXPECT_TRUE(Shown(Box)) << Box;
    EXPECT_TRUE(Usable(Box)) << Box;
    EXPECT_FALSE(Ticked(Box)) << Box;
  }
}

TEST_P(DemoWindow, TheFourthBoxShowsTheFirstButtonAndEnablesTheSecond) {
  Click("QnDemoCheckBox4");
  EXPECT_TRUE(Ticked("QnDemoCheckBox4"));
  EXPECT_TRUE(Shown("QnDemoButton1"));
  EXPECT_FALSE(Usable("QnDemoButton1")); // enabled by the other link only
  EXPECT_TRUE(Usable("QnDemoButton2"));
  for (const char* Box : {"QnDemoCheckBox1", "QnDemoCheckBox2", "QnDemoCheckBox3"})
    EXPECT_FALSE(Ticked(Box)) << Box;

  // The second click must undo everything the first one did.
  Click("QnDemoCheckBox4");
  EXPECT_FALSE(Ticked("QnDemoCheckBox4"));
  EXPECT_FALSE(Shown("QnDemoButton1"));
  EXPECT_FALSE(Usable("QnDemoButton2"));
}

TEST_P(DemoWindow, AnyBoxOfTheFirstLinkTicksAndUnticksAllThree) {
  // Tries all nine pairs, including a box with itself, in one window. Each round ends with the
  // three boxes unticked, which is where the next one starts.
  const std::array<const char*, 3> Linked{Boxes[0], Boxes[1], Boxes[2]};
  for (const char* Ticking : Linked)
    for (const char* Unticking : Linked) {
      SCOPED_TRACE(std::string(Ticking) + " then " + Unticking);
      Click(Ticking);
      for (const char* Box : Linked)
        EXPECT_TRUE(Ticked(Box)) << Box;
      EXPECT_TRUE(Usable("QnDemoButton1"));
      EXPECT_TRUE(Usable("QnDemoLabel1"));
      EXPECT_FALSE(Ticked("QnDemoCheckBox4"));
      EXPECT_FALSE(Shown("QnDemoButton1")); // enabled, but still hidden

      Click(Unticking);
      for (const char* Box : Linked)
        EXPECT_FALSE(Ticked(Box)) << Box;
      EXPECT_FALSE(Usable("QnDemoButton1"));
      EXPECT_FALSE(Usable("QnDemoLabel1"));
    }
}

TEST_P(DemoWindow, EachButtonShowsItsDrawOnItsLabelAndTheSumOnTheFourth) {
  // Button1 needs both links, the fourth box to show it and the first to enable it. The fourth
  // also enables Button2 for the second draw.
  Click("QnDemoCheckBox4");
  Click("QnDemoCheckBox1");
  // Seeding just before each click fixes the number that click draws. The sums are then -100, -100
  // + 99 = -1 and -1 + 42 = 41.
  SeedForDraw(-100);
  Click("QnDemoButton1");
  EXPECT_EQ(LabelTexts(), (std::array<std::string, 4>{"-100", "0", "0", "-100"}));
  SeedForDraw(99);
  Click("QnDemoButton2");
  EXPECT_EQ(LabelTexts(), (std::array<std::string, 4>{"-100", "99", "0", "-1"}));
  SeedForDraw(42);
  Click("QnDemoButton3");
  EXPECT_EQ(LabelTexts(), (std::array<std::string, 4>{"-100", "99", "42", "41"}));
}

TEST_P(DemoWindow, ARepeatedDrawChangesNothing) {
  // Seeds once for two equal draws, so there must be no new seeding between the clicks. The other
  // two buttons have not drawn, so the sum equals the draw.
  const int32_t Draw = SeedForRepeatedDraw();
  Click("QnDemoButton3");
  ASSERT_EQ(Text("QnDemoLabel3"), std::to_string(Draw));
  ASSERT_EQ(Text("QnDemoLabel4"), std::to_string(Draw));
  // Taken after the first click, so anything that click itself changed, such as the focus, is in
  // both pictures.
  QImage Before = WidgetOf(Form)->grab().toImage();
  Click("QnDemoButton3");
  EXPECT_EQ(Text("QnDemoLabel3"), std::to_string(Draw));
  EXPECT_EQ(Text("QnDemoLabel4"), std::to_string(Draw));
  EXPECT_EQ(WidgetOf(Form)->grab().toImage(), Before);
}

TEST_P(DemoWindow, AFirstDrawOfZeroOnTheThirdButtonChangesNothingOnScreen) {
  // Here the picture is from before any click. Zero is what the labels show already, so the draw
  // must leave every pixel as it was.
  QImage Before = WidgetOf(Form)->grab().toImage();
  SeedForDraw(0);
  Click("QnDemoButton3");
  EXPECT_EQ(LabelTexts(), (std::array<std::string, 4>{"0", "0", "0", "0"}));
  EXPECT_EQ(WidgetOf(Form)->grab().toImage(), Before);
}

TEST_P(DemoWindow, TenOnTheFirstButtonThenMinusTenOnTheSecondMakeTheSumTenThenZero) {
  Click("QnDemoCheckBox4");
  // The second box enables the first button just as the first box would, since they share a link.
  Click("QnDemoCheckBox2");
  SeedForDraw(10);
  Click("QnDemoButton1");
  EXPECT_EQ(Text("QnDemoLabel4"), "10");
  // The sum goes from 10 to 10 - 10 = 0 while the second label shows -10, so a zero on the fourth
  // label is a real result here and not the start value.
  SeedForDraw(-10);
  Click("QnDemoButton2");
  EXPECT_EQ(Text("QnDemoLabel4"), "0");
  EXPECT_EQ(LabelTexts(), (std::array<std::string, 4>{"10", "-10", "0", "0"}));
}

TEST_P(DemoWindow, TheFirstButtonClicksOnlyWhenShownAndEnabled) {
  // A click that got through would draw 5 and show it.
  SeedForDraw(5);
  Click("QnDemoButton1"); // hidden and disabled
  EXPECT_EQ(Text("QnDemoLabel1"), "0");
  Click("QnDemoCheckBox1");
  Click("QnDemoButton1"); // enabled, still hidden
  EXPECT_EQ(Text("QnDemoLabel1"), "0");
  Click("QnDemoCheckBox1");
  Click("QnDemoCheckBox4");
  Click("QnDemoButton1"); // shown, disabled again
  EXPECT_EQ(Text("QnDemoLabel1"), "0");
  // The first box was unticked above, so the third box now turns the shared link on again.
  Click("QnDemoCheckBox3");
  Click("QnDemoButton1"); // shown and enabled
  EXPECT_EQ(Text("QnDemoLabel1"), "5");
  EXPECT_EQ(Text("QnDemoLabel4"), "5");
}

// As with the first button, the blocked click must leave the 7 for the click that counts.
TEST_P(DemoWindow, TheSecondButtonClicksOnlyWhileEnabled) {
  SeedForDraw(7);
  Click("QnDemoButton2");
  EXPECT_EQ(Text("QnDemoLabel2"), "0");
  Click("QnDemoCheckBox4");
  Click("QnDemoButton2");
  EXPECT_EQ(Text("QnDemoLabel2"), "7");
  EXPECT_EQ(Text("QnDemoLabel4"), "7");
}

// The empty first argument leaves the suite name without a prefix, and the function at the end
// names each run by its form instead of by a number.
INSTANTIATE_TEST_SUITE_P(, DemoWindow,
                         testing::Values(TFormSource::StoredForm, TFormSource::MadeInCode),
                         [](const testing::TestParamInfo<TFormSource>& Info) {
                           return NameOf(Info.param);
                         });

} // namespace
