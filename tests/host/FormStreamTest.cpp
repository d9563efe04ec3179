// Streaming a form with its components: the stored demo-shaped form read from its resource and
// written back byte for byte, what reading sets on the way, and a failed read undone.
#include "FormTestClasses.h"

#include "host/classes/FormResources.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {
using namespace form_test;

class FormStream : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    // The log is one variable shared by the tests, so names left by an earlier test would upset
    // the counts and positions checked below.
    LoadedLog.clear();
    Form = New<TTestForm>();
  }
  void TearDown() override {
    Free(Form);
    // Checked after Free, so it covers the form as well as the components it owns. SetUp does not
    // reset the counter: a component left behind by one test makes the later ones of the same run
    // fail too.
    EXPECT_EQ(LiveComponents, 0);
  }
  TTestForm* Form = nullptr;
};

TEST_F(FormStream, DemoShapedFormRoundTripsByteForByte) {
  ReadComponentRes("TTESTFORM", Form);

  EXPECT_EQ(Form->Name(), "Form1");
  // An ASSERT, because the lines after it use index 11 and must not run on a shorter list.
  ASSERT_EQ(Form->ComponentCount(), 12);
  EXPECT_EQ(Form->Components(0)->Name(), "QnDemoLabel1");
  EXPECT_EQ(Form->Components(11)->Name(), "QnDemoAdd1");
  // The fields are set to the components of their names; nothing was stored for them.
  ASSERT_NE(Form->QnDemoButton1, nullptr);
  EXPECT_EQ(Form->QnDemoButton1, Form->FindComponent("QnDemoButton1"));
  EXPECT_EQ(Form->QnDemoCheckBox4, Form->FindComponent("QnDemoCheckBox4"));
  EXPECT_EQ(Form->QnDemoAdd1->Owner(), Form);

  EXPECT_EQ(Form->Font()->Name, "Tahoma");
  EXPECT_EQ(Form->Font()->Height, -11);
  EXPECT_FALSE(Form->QnDemoButton1->Visible);
  EXPECT_FALSE(Form->QnDemoButton2->Enabled);
  EXPECT_TRUE(Form->QnDemoButton3->Enabled);
  EXPECT_EQ(Form->QnDemoButton3->TabOrder, 2);
  EXPECT_EQ(Form->QnDemoCheckBox4->Left, 400);
  EXPECT_EQ(Form->QnDemoAdd1->DesignLeft(), 224);
  EXPECT_EQ(Form->QnDemoAdd1->DesignTop(), 112);
  EXPECT_EQ(Form->QnDemoAdd1->InputPins()->Count, 3);

  // The dereference counts on SinkPins being stored for this button. The pin keeps the value as a
  // tree: an identifier first, then a list of two whose second element is a string, because a name
  // with a space and brackets cannot be an identifier.
  const TStoredValue& Sinks = *Form->QnDemoButton1->OutputPin()->Value("SinkPins");
  ASSERT_EQ(Sinks.Items.size(), 2u);
  EXPECT_EQ(Sinks.Items[0].Kind, vaIdent);
  EXPECT_EQ(Sinks.Items[0].Text, "Form1.QnDemoLabel1.InputPin");
  ASSERT_EQ(Sinks.Items[1].Items.size(), 2u);
  EXPECT_EQ(Sinks.Items[1].Items[1].Kind, vaString);
  EXPECT_EQ(Sinks.Items[1].Items[1].Text, "Form1.QnDemoAdd1.InputPins.Pin [0]");
  EXPECT_EQ(Form->QnDemoLabel1->EnableInputPin()->Value("State")->Text, "Form1Link1");
  // A property that is not in the text leaves its slot empty, and the empty slot keeps it out of
  // the text compared at the end.
  EXPECT_FALSE(Form->QnDemoLabel2->EnableInputPin()->Value("Form").has_value());

  // Properties were set while the component and the form were loading; Loaded came afterwards,
  // for each component in stored order and then for the form, and cleared the flag.
  EXPECT_TRUE(Form->QnDemoLabel3->CaptionSetWhileLoading);
  // Twelve components and the form make 13: index 11 is the last component, and the form comes
  // after it.
  ASSERT_EQ(LoadedLog.size(), 13u);
  EXPECT_EQ(LoadedLog.front(), "QnDemoLabel1");
  EXPECT_EQ(LoadedLog[11], "QnDemoAdd1");
  EXPECT_EQ(LoadedLog.back(), "Form1");
  EXPECT_FALSE(Form->IsLoading());
  EXPECT_FALSE(Form->QnDemoAdd1->IsLoading());
  EXPECT_EQ(Form->ComponentState() & csReading, 0);

  EXPECT_EQ(WriteText(Form), FindFormResource("TTESTFORM"));
}

TEST_F(FormStream, NamedRootKeepsItsNameAndUnnamedRootTakesTheStoredOne) {
  Form->SetName("Other");
  ReadComponentRes("TTESTFORM", Form);
  EXPECT_EQ(Form->Name(), "Other");
  std::string Expected(FindFormResource("TTESTFORM"));
  // What stands before the first line break is the header line, the one place where the form's own
  // name is written. Pin references such as Form1.QnDemoLabel1.InputPin stay as stored, since the
  // test pins keep them as plain text.
  Expected.replace(0, Expected.find('\n'), "object Other: TTestForm");
  EXPECT_EQ(WriteText(Form), Expected);
}

TEST_F(FormStream, EveryKindOfPropertyRoundTrips) {
  // A forward component reference, a float, string escapes, an unnamed component, a negative
  // design position, empty and nested lists, integers and words in defined properties.
  const std::string Text = "object Form1: TTestForm\n"
                           "  Left = 0\n"
                           "  Top = 0\n"
                           "  Caption = 'It''s'#9'Grüße'#10\n"
                           "  ClientHeight = 0\n"
                           "  ClientWidth = 0\n"
                           "  Color = clBtnFace\n"
                           "  Font.Charset = DEFAULT_CHARSET\n"
                           "  Font.Color = clWindowText\n"
                           "  Font.Height = -11\n"
                           "  Font.Name = 'Tahoma'\n"
                           "  Font.Style = [fsBold, fsItalic]\n"
                           "  OldCreateOrder = True\n"
                           "  PixelsPerInch = 96\n"
                           "  TextHeight = 13\n"
                           "  Scale = 0.125\n"
                           "  ActiveControl = QnDemoButton1\n"
                           "  object TTestAdd\n"
                           "    OutputPin.State = (\n"
                           "      'Form1Link1'\n"
                           "      Form2.QnDemoButton1.EnableInputPin\n"
                           "      (\n"
                           "        Form2.QnDemoAdd1.InputPins._Pin0\n"
                           "        'Form2.QnDemoAdd1.InputPins.Pin [0]'\n"
                           "      )\n"
                           "    )\n"
                           "    InputPins.Count = 0\n"
                           "    InputPins.Form = Form1\n"
                           "    InputPins.Pins = ()\n"
                           "    Left = -8\n"
                           "    Top = 0\n"
                           "  end\n"
                           "  object QnDemoButton1: TTestButton\n"
                           "    Left = 1\n"
                           "    Top = 2\n"
                           "    Width = 3\n"
                           "    Height = 4\n"
                           "    Caption = ''\n"
                           "    OutputPin.SinkPins = (\n"
                           "      nil\n"
                           "      True\n"
                           "      -5\n"
                           "    )\n"
                           "  end\n"
                           "end\n";
  // The text follows the writer's layout, because it is compared whole at the end: published
  // properties in the order of their tables, then defined ones, then the components. Values equal
  // to a declared default are absent, such as Enabled; InputPins.Count is there because 0 differs
  // from its default of 1.
  ReadText(Text, Form);
  EXPECT_EQ(Form->Caption, "It's\tGrüße\n");
  EXPECT_EQ(Form->Scale, 0.125);
  // The name was read before the button existed, so the reader has to keep it until the components
  // are made.
  EXPECT_EQ(Form->ActiveControl, Form->QnDemoButton1);
  EXPECT_EQ(Form->Font()->Style.Items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  auto* Add = ObjectAs<TTestAdd>(Form->Components(0));
  ASSERT_NE(Add, nullptr);
  EXPECT_EQ(Add->Name(), "");
  EXPECT_EQ(Add->DesignLeft(), -8);
  EXPECT_EQ(WriteText(Form), Text);
}

// A component whose Loaded fails, so that the failure comes after every reference was set.
class TFailingLoad : public TTestComponent {
  QN_CLASS(TFailingLoad)
public:
  using TTestComponent::TTestComponent;
  // Throws a plain Exception; the last case of the test below expects it to arrive as an
  // EReadError with the position and the object added.
  void Loaded() override { throw Exception("cannot start"); }
};
QN_DEFINE_CLASS(TFailingLoad, TTestComponent);

TEST_F(FormStream, FailedReadFreesEverythingItMade) {
  RegisterClasses<TFailingLoad>();
  std::string Good(FindFormResource("TTESTFORM"));
  // Drops the closing end of the form and leaves 166 lines, so each case adds its own lines from
  // 167 on and closes the form itself. The search runs from the back because the components have
  // ends of their own.
  std::string Body = Good.substr(0, Good.rfind("end\n"));
  struct TCase {
    std::string Text;
    std::string Message;
  };
  // The cases fail at later and later stages: among a component's properties, in the form while a
  // reference is pending, when a reference is looked up, and in Loaded. The last one is reported
  // at the class name, column 16, after two spaces, "object " and "Bomb: ".
  const TCase Cases[] = {
      {Body + "  object Late: TTestLabel\n    Wrong = 1\n  end\nend\n",
       "Line 168, column 5: unknown property Wrong (property Late.Wrong)"},
      {Body + "  ActiveControl = QnDemoButton1\n  Caption.X = 1\nend\n",
       "Line 168, column 3: unknown property Caption.X (property Form1.Caption.X)"},
      {Body + "  ActiveControl = Missing\nend\n",
       "Line 167, column 19: unknown component Missing (property Form1.ActiveControl)"},
      {Body + "  ActiveControl = QnDemoButton1\n  object Bomb: TFailingLoad\n  end\nend\n",
       "Line 168, column 16: cannot start (object Bomb)"},
  };
  for (const TCase& Case : Cases) {
    try {
      ReadText(Case.Text, Form);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), Case.Message);
    }
    // The same form goes through all the reads, so whatever one of them left behind would change
    // the next. The name, for instance, must be empty again, or the form would keep it as a root
    // named beforehand does.
    EXPECT_EQ(LiveComponents, 1); // the form alone
    EXPECT_EQ(Form->ComponentCount(), 0);
    EXPECT_EQ(Form->QnDemoButton1, nullptr);
    EXPECT_EQ(Form->ActiveControl, nullptr);
    EXPECT_EQ(Form->Name(), "");
    EXPECT_FALSE(Form->IsLoading());
  }
  // Nothing of the failed reads is in the way of a good one.
  ReadText(Good, Form);
  EXPECT_EQ(Form->ComponentCount(), 12);
  // The registry outlives the test, so the class is taken out again.
  UnRegisterClass(&TFailingLoad::ClassInfo);
}

TEST_F(FormStream, UnregisteredClassComesFromTheRootsFieldOfTheSameName) {
  UnRegisterClass(&TTestAdd::ClassInfo);
  ReadComponentRes("TTESTFORM", Form);
  // The form's table of component fields supplies the class for a component that bears a field's
  // name, so QnDemoAdd1 is made without the registry.
  ASSERT_NE(Form->QnDemoAdd1, nullptr);
  EXPECT_EQ(Form->QnDemoAdd1->ClassType(), &TTestAdd::ClassInfo);
  // A component that no field names still needs its class registered.
  TTestForm* Other = New<TTestForm>();
  EXPECT_THROW(ReadText("object Form2: TTestForm\n  object Extra: TTestAdd\n  end\nend\n", Other),
               EClassNotFound);
  // Freed here because TearDown frees only Form and then expects no live component.
  Free(Other);
  // Puts TTestAdd back for tests that run later in the same process.
  RegisterTestClasses();
}

TEST(FormResources, MissingResourceIsNamed) {
  try {
    FindFormResource("TNOFORM");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Resource TNOFORM not found");
  }
}

} // namespace
