/*
 * Runs the control model against real Qt widgets and checks both directions: changes to the model
 * must reach the widgets, and mouse clicks on the widgets must reach the model and its events. The
 * environment starts Qt and the forms unit once, and the fixture builds and shows a new form for
 * each of its tests. WidgetOf leads from a control to its widget. Widgets may be deleted later
 * than their controls, so tests deliver the DeferredDelete events themselves before they expect a
 * widget to be gone. The last two tests do without the fixture, as they cover the event loop and
 * the end of the process.
 */
#include "host/forms/Application.h"
#include "host/forms/StdControls.h"
#include "host/qt/QtBackend.h"
#include "tests/host/forms/ClickCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace QnHost;

namespace {

// The backend is started once for all tests, as a program starts it, and stopped when they are
// done, before the exit handlers run.
class TQtEnvironment : public ::testing::Environment {
  // The order matters: the backend is chosen before the forms unit starts, and Application exists
  // only after that start.
  void SetUp() override {
    UseQtBackend();
    StartFormsUnit();
    Application->Initialize();
  }
  void TearDown() override { StopQtBackend(); }
};
// Set up as a global so that it is registered before the tests run; GoogleTest takes ownership of
// the object and deletes it.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// A form made in code as a stored form would make it, shown through the Qt backend.
class QtForm : public ::testing::Test {
protected:
  void SetUp() override {
    Form = New<TForm>(nullptr);
    Form->SetCaption("Form1");
    Form->SetClientWidth(554);
    Form->SetClientHeight(327);
    // The tab numbers differ from the order of making, which lets the tab test tell the two apart.
    // By number the order is Box1, Disabled, Enabled, Hidden, Box2.
    Enabled = Button(56, 32, "QnDemoButton1", 2);
    Disabled = Button(80, 152, "QnDemoButton2", 1);
    Disabled->SetEnabled(false);
    Hidden = Button(88, 216, "QnDemoButton3", 3);
    Hidden->Hide();
    Number = New<TLabel>(Form);
    Number->SetBounds(168, 37, 6, 13);
    Number->SetCaption("0");
    Box1 = Box(392, 184, "QnDemoCheckBox1", 0);
    Box2 = Box(392, 216, "QnDemoCheckBox2", 4);
    // Runs once the controls exist, since Controls() can list only those. A control that a test
    // adds later is not counted.
    for (TControl* Control : Form->Controls())
      Control->SetOnClick(Counter.Event());
    Form->Show();
  }

  void TearDown() override {
    // Form may already be null here, when a test has freed it and cleared the pointer; Free
    // accepts that.
    Free(Form);
    // No event loop runs between tests, so deferred deletes are delivered by hand; otherwise old
    // widgets would linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TButton* Button(int Left, int Top, const char* Caption, int TabOrder) {
    TButton* Result = New<TButton>(Form);
    Result->SetBounds(Left, Top, 75, 25);
    Result->SetCaption(Caption);
    Result->SetTabOrder(TabOrder);
    return Result;
  }
  TCheckBox* Box(int Left, int Top, const char* Caption, int TabOrder) {
    TCheckBox* Result = New<TCheckBox>(Form);
    Result->SetBounds(Left, Top, 97, 17);
    Result->SetCaption(Caption);
    Result->SetTabOrder(TabOrder);
    return Result;
  }
  // qobject_cast gives null for a widget of another class, so a non-null result also proves the
  // widget's type.
  template <class TWidget = QWidget> static TWidget* Widget(const TControl* Control) {
    return qobject_cast<TWidget*>(WidgetOf(Control));
  }
  static QRect Bounds(const TControl* Control) {
    return QRect(Control->Left(), Control->Top(), Control->Width(), Control->Height());
  }

  TForm* Form = nullptr;
  TButton* Enabled = nullptr;
  TButton* Disabled = nullptr;
  TButton* Hidden = nullptr;
  TLabel* Number = nullptr;
  TCheckBox* Box1 = nullptr;
  TCheckBox* Box2 = nullptr;
  TClickCounter Counter;
};

TEST_F(QtForm, EachControlHasAWidgetShowingItsState) {
  QWidget* Window = Widget(Form);
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->windowTitle(), "Form1");
  EXPECT_EQ(Window->size(), QSize(554, 327));
  // The casts give the list one element type; pointers to different classes would not deduce one.
  for (TControl* Control : {static_cast<TControl*>(Enabled), static_cast<TControl*>(Disabled),
                            static_cast<TControl*>(Hidden), static_cast<TControl*>(Box1)}) {
    // QAbstractButton is the common base of push buttons and check boxes, so one loop serves both.
    auto* Button = Widget<QAbstractButton>(Control);
    ASSERT_NE(Button, nullptr) << Control->Caption();
    EXPECT_EQ(Button->parentWidget(), Window);
    EXPECT_EQ(Button->geometry(), Bounds(Control));
    EXPECT_EQ(Button->text().toStdString(), Control->Caption());
    EXPECT_EQ(Button->isEnabled(), Control->Enabled());
    // isVisible is true only if the window is shown too, which SetUp has done.
    EXPECT_EQ(Button->isVisible(), Control->Visible());
  }
  const QPalette& Colors = Widget(Disabled)->palette();
  EXPECT_NE(Colors.color(QPalette::Disabled, QPalette::ButtonText),
            Colors.color(QPalette::Active, QPalette::ButtonText)); // greyed out
  auto* Label = Widget<QLabel>(Number);
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->text(), "0");
  EXPECT_EQ(Label->pos(), QPoint(168, 37));
  // The stored face, registered from fonts-wine when the system has none; -11 is 11 pixels.
  EXPECT_EQ(QFontInfo(Label->font()).family(), "Tahoma");
  EXPECT_EQ(Label->font().pixelSize(), 11);
}

TEST_F(QtForm, TabbingFollowsTheTabOrder) {
  std::vector<QWidget*> Expected{Widget(Box1), Widget(Disabled), Widget(Enabled), Widget(Hidden),
                                 Widget(Box2)};
  std::vector<QWidget*> Chain;
  // Walks Qt's focus chain from Box1 and keeps only the five controls, skipping other widgets. The
  // chain is circular, so if a control were missing the walk would come round, collect a repeat
  // and fail the comparison instead of running forever.
  for (QWidget* W = Expected[0]; Chain.size() < Expected.size(); W = W->nextInFocusChain())
    if (std::find(Expected.begin(), Expected.end(), W) != Expected.end()) Chain.push_back(W);
  EXPECT_EQ(Chain, Expected);
}

TEST_F(QtForm, EveryCaptionFitsItsControlAtTheStoredSize) {
  auto ExpectFits = [](QAbstractButton* Button, QStyle::SubElement Contents) {
    QStyleOptionButton Option;
    // initFrom copies the widget's general state, such as its rectangle and font metrics, but not
    // the text, which is set separately. The style then tells how much room it leaves for the
    // contents.
    Option.initFrom(Button);
    Option.text = Button->text();
    QRect Room = Button->style()->subElementRect(Contents, &Option, Button);
    // With TextShowMnemonic an ampersand that marks a shortcut is not measured as a character.
    QSize Text = Button->fontMetrics().size(Qt::TextShowMnemonic, Button->text());
    EXPECT_LE(Text.width(), Room.width()) << Button->text().toStdString();
    EXPECT_LE(Text.height(), Room.height()) << Button->text().toStdString();
  };
  for (TButton* Button : {Enabled, Disabled, Hidden})
    ExpectFits(Widget<QPushButton>(Button), QStyle::SE_PushButtonContents);
  for (TCheckBox* Box : {Box1, Box2})
    ExpectFits(Widget<QCheckBox>(Box), QStyle::SE_CheckBoxContents);
  Enabled->SetCaption("Wider caption"); // refitted on every change
  ExpectFits(Widget<QPushButton>(Enabled), QStyle::SE_PushButtonContents);
  Enabled->SetCaption("OK"); // a short caption keeps the form's own font
  // Equal stretch shows that the font is not narrowed, and that nothing is left over from fitting
  // the wider caption before.
  EXPECT_EQ(Widget(Enabled)->font().stretch(), Widget(Form)->font().stretch());
  Number->SetCaption("-100"); // a label grows to show its whole caption
  QLabel* Label = Widget<QLabel>(Number);
  // The label was made only 6 wide for "0", so it must have grown.
  EXPECT_GE(Label->width(), Label->fontMetrics().horizontalAdvance("-100"));
}

TEST_F(QtForm, ClickingACheckBoxTicksItThroughTheModelAndReportsTheClick) {
  QTest::mouseClick(Widget(Box1), Qt::LeftButton);
  EXPECT_TRUE(Box1->Checked());
  EXPECT_TRUE(Widget<QCheckBox>(Box1)->isChecked());
  // Exactly one click: the model's change comes back to the widget, and that update must not count
  // as a second click.
  EXPECT_EQ(Counter.Clicks, 1);
  QTest::mouseClick(Widget(Box1), Qt::LeftButton);
  EXPECT_FALSE(Box1->Checked());
  EXPECT_FALSE(Widget<QCheckBox>(Box1)->isChecked());
  EXPECT_EQ(Counter.Clicks, 2);
}

TEST_F(QtForm, OnlyAnEnabledVisibleButtonCanBeClicked) {
  QTest::mouseClick(Widget(Disabled), Qt::LeftButton);
  QTest::mouseClick(Widget(Hidden), Qt::LeftButton);
  EXPECT_EQ(Counter.Clicks, 0);
  QTest::mouseClick(Widget(Enabled), Qt::LeftButton);
  EXPECT_EQ(Counter.Clicks, 1);
  Disabled->SetEnabled(true);
  Hidden->Show();
  QTest::mouseClick(Widget(Disabled), Qt::LeftButton);
  QTest::mouseClick(Widget(Hidden), Qt::LeftButton);
  // One click from before plus one from each of the two buttons that can now be clicked.
  EXPECT_EQ(Counter.Clicks, 3);
}

TEST_F(QtForm, AHiddenOrDisabledBoxKeepsItsState) {
  Box2->Hide();
  QTest::mouseClick(Widget(Box2), Qt::LeftButton);
  Box1->SetEnabled(false);
  QTest::mouseClick(Widget(Box1), Qt::LeftButton);
  EXPECT_FALSE(Box2->Checked());
  // The widget is checked as well as the model, because a check box that ticked itself would leave
  // the two out of step.
  EXPECT_FALSE(Widget<QCheckBox>(Box2)->isChecked());
  EXPECT_FALSE(Box1->Checked());
  EXPECT_EQ(Counter.Clicks, 0);
}

TEST_F(QtForm, ModelChangesReachTheWidgets) {
  Number->SetCaption("42");
  EXPECT_EQ(Widget<QLabel>(Number)->text(), "42");
  Number->SetEnabled(false);
  EXPECT_FALSE(Widget(Number)->isEnabled());
  Enabled->Hide();
  EXPECT_FALSE(Widget(Enabled)->isVisible());
  Enabled->SetBounds(10, 11, 80, 30);
  EXPECT_EQ(Widget(Enabled)->geometry(), QRect(10, 11, 80, 30));
  Box2->SetChecked(true); // a state set from outside is a click too
  EXPECT_TRUE(Widget<QCheckBox>(Box2)->isChecked());
  EXPECT_EQ(Counter.Clicks, 1);
  Form->SetCaption("Renamed");
  EXPECT_EQ(Widget(Form)->windowTitle(), "Renamed");
}

TEST_F(QtForm, ControlsMadeOrFreedOnAShownFormGainOrLoseTheirWidgets) {
  TLabel* Late = New<TLabel>(Form);
  Late->SetCaption("late");
  // The widget is there at once, without showing the form again or processing events.
  ASSERT_NE(Widget<QLabel>(Late), nullptr);
  EXPECT_EQ(Widget<QLabel>(Late)->text(), "late");
  // A QPointer turns null when its widget is deleted, so it can be tested afterwards where a plain
  // pointer could not.
  QPointer<QWidget> Gone = Widget(Number);
  Free(Number);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Gone.isNull());
}

TEST_F(QtForm, AClickThatFreesTheFormIsSafe) {
  struct TCloser {
    // A reference to the fixture's own pointer, so FreeAndNil clears that one and TearDown does
    // not free the form twice.
    TForm*& Form;
    void Clicked(TObject*) { FreeAndNil(Form); }
  } Closer{Form};
  Enabled->SetOnClick(TNotifyEvent::Of<&TCloser::Clicked>(&Closer));
  QPointer<QWidget> Window = Widget(Form);
  // The handler runs inside the button widget's own mouse event, so the widget must outlive its
  // control until the event is done. The deferred deletes are delivered only after this call has
  // returned.
  QTest::mouseClick(Widget(Enabled), Qt::LeftButton);
  EXPECT_EQ(Form, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Window.isNull());
}

TEST_F(QtForm, AMissingFaceFallsBackToTheApplicationsFace) {
  Form->Font()->SetName("No Such Face");
  // Compared with the application's family and not a fixed name, since that depends on the system.
  EXPECT_EQ(Widget(Form)->font().family(), QApplication::font().family());
  Form->Font()->SetName("Tahoma");
  EXPECT_EQ(Widget(Form)->font().family(), "Tahoma");
}

TEST_F(QtForm, TheFormIsSavedAsAPicture) {
  Box1->SetChecked(true);
  QImage Picture = Widget(Form)->grab().toImage();
  // The macro must be a string literal, as it is joined to the file name at compile time.
  const QString Path = QN_SCREENSHOT_DIR "/QtFormTest.png";
  ASSERT_TRUE(Picture.save(Path));
  // Loads the file again to prove that it was written whole. The size in pixels matches the form's
  // only at a device pixel ratio of 1.
  EXPECT_EQ(QImage(Path).size(), QSize(554, 327));
  // The window is drawn in the form's colour (clBtnFace) where no control is.
  EXPECT_EQ(Picture.pixelColor(2, 2), QColor(0xF0, 0xF0, 0xF0));
}

TEST(QtApplication, RunReturnsWhenTheMainFormsWindowIsClosed) {
  // A separate application, so that ending it does not terminate the global one.
  TApplication* App = New<TApplication>(nullptr);
  App->Initialize();
  TForm* Main = App->CreateForm(&TForm::ClassInfo);
  QTimer Close; // the user closes the window once the loop runs
  Close.setSingleShot(true);
  // The widget is looked up when the timer fires, not here, because the main form is shown only by
  // Run.
  QObject::connect(&Close, &QTimer::timeout, [Main] { WidgetOf(Main)->close(); });
  // A zero timeout fires on the loop's first pass, so the close cannot come before Run has started
  // the loop.
  Close.start(0);
  App->Run();
  EXPECT_TRUE(App->Terminated());
  EXPECT_FALSE(Main->Visible());
  Free(App);
}

TEST(QtBackendDeathTest, AProgramThatEndsWithItsWindowsOpenExitsCleanly) {
  // Without StopQtBackend the forms unit's end frees the forms after Qt's own exit handlers.
  // The child runs the program afresh; it leaves Qt's font cache to the end of the process, which
  // LeakSanitizer would report.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child inherits the environment, so this is set before EXPECT_EXIT starts it. Options that
  // are already there are kept and the new one is appended.
  const char* Options = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(Options ? Options : "") + ":detect_leaks=0").c_str(), 1);
  // std::exit skips the environment's TearDown, so the backend is still running at exit. The empty
  // pattern matches whatever the child prints, which leaves exit code 0 as the actual check.
  EXPECT_EXIT(
      {
        TForm* Main = Application->CreateForm(&TForm::ClassInfo);
        New<TButton>(Main)->SetCaption("Open");
        Main->Show();
        QCoreApplication::processEvents();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
