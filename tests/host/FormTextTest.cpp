// The text form format: every value kind read and written, malformed text, and what the writer
// refuses to write.
#include "FormTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace QnHost;

namespace {
using namespace form_test;

TEST(FormText, ReadsEveryValueKind) {
  // The outer brackets are needed because a reader takes a single value at the top; inside a list
  // the values can follow one another.
  TReader Reader("(12 -7 2.5 -1e-3 'It''s'#13#10'x' #8364'!' 'Grüße' Form1.A._Pin0\n"
                 "  True False nil [a, b] [] () (x (y 'z')))");
  Reader.ReadListBegin();
  EXPECT_EQ(Reader.NextValue(), vaInteger);
  EXPECT_EQ(Reader.ReadInteger(), 12);
  EXPECT_EQ(Reader.ReadInt64(), -7);
  EXPECT_EQ(Reader.NextValue(), vaFloat);
  EXPECT_EQ(Reader.ReadFloat(), 2.5);
  EXPECT_EQ(Reader.ReadFloat(), -1e-3);
  EXPECT_EQ(Reader.NextValue(), vaString);
  // Adjoining quoted parts and # codes make one string, a doubled quote stands for one quote, and
  // #13#10 gives the two characters of a line break.
  EXPECT_EQ(Reader.ReadString(), "It's\r\nx");
  // Code 8364 is U+20AC and comes back encoded as UTF-8.
  EXPECT_EQ(Reader.ReadString(), "\u20AC!");
  EXPECT_EQ(Reader.ReadString(), "Grüße");
  EXPECT_EQ(Reader.NextValue(), vaIdent);
  EXPECT_EQ(Reader.ReadIdent(), "Form1.A._Pin0");
  EXPECT_EQ(Reader.Line(), 1);
  EXPECT_EQ(Reader.Column(), 52); // columns count characters, not bytes
  EXPECT_EQ(Reader.NextValue(), vaTrue);
  EXPECT_TRUE(Reader.ReadBoolean());
  EXPECT_EQ(Reader.NextValue(), vaFalse);
  EXPECT_EQ(Reader.ReadIdent(), "False"); // the three words are identifiers too
  EXPECT_EQ(Reader.NextValue(), vaNil);
  EXPECT_EQ(Reader.ReadIdent(), "nil");
  EXPECT_EQ(Reader.NextValue(), vaSet);
  EXPECT_EQ(Reader.ReadSet().Items, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Reader.ReadSet().Items.empty());
  Reader.ReadListBegin();
  EXPECT_TRUE(Reader.EndOfList());
  Reader.ReadListEnd();
  EXPECT_EQ(Reader.NextValue(), vaList);
  // Passes over the whole of (x (y 'z')) with its nested list, so what follows is the outer
  // closing bracket.
  Reader.SkipValue();
  EXPECT_TRUE(Reader.EndOfList());
  Reader.ReadListEnd();
  // One value is all there is: nothing further can be read, not even the end of the text.
  EXPECT_EQ(Reader.NextValue(), vaNull);
  EXPECT_THROW(Reader.ReadIdent(), EReadError);
}

TEST(FormText, WritesEveryValueKindAsItReads) {
  TWriter Writer;
  Writer.WriteListBegin();
  Writer.WriteInteger(-12);
  Writer.WriteFloat(2.5);
  // A whole number written as a float keeps its .0; without it the text would read back as
  // vaInteger, and the vaFloat check below would fail.
  Writer.WriteFloat(100);
  Writer.WriteFloat(1e300);
  Writer.WriteString("It's\r\nx");
  Writer.WriteString("");
  // Character 127 is a control character and is written as a code, while the letters of Grüße stay
  // inside the quotes as they are.
  Writer.WriteString("\x7F");
  Writer.WriteString("Grüße \u20AC");
  Writer.WriteIdent("Form1.A._Pin0");
  Writer.WriteBoolean(true);
  Writer.WriteSet({{"a", "b"}});
  Writer.WriteSet({});
  Writer.WriteListBegin();
  Writer.WriteListEnd();
  Writer.WriteListBegin();
  Writer.WriteIdent("x");
  Writer.WriteListEnd();
  Writer.WriteListEnd();
  const char* Expected = "(\n"
                         "  -12\n"
                         "  2.5\n"
                         "  100.0\n"
                         "  1e+300\n"
                         "  'It''s'#13#10'x'\n"
                         "  ''\n"
                         "  #127\n"
                         "  'Grüße \u20AC'\n"
                         "  Form1.A._Pin0\n"
                         "  True\n"
                         "  [a, b]\n"
                         "  []\n"
                         "  ()\n"
                         "  (\n"
                         "    x\n"
                         "  )\n"
                         ")";
  EXPECT_EQ(Writer.Text(), Expected);

  // The values are read back in the order they were written; the two SkipValue calls near the end
  // take the empty list and the list that holds x.
  TReader Reader(Writer.Text());
  Reader.ReadListBegin();
  EXPECT_EQ(Reader.ReadInteger(), -12);
  EXPECT_EQ(Reader.ReadFloat(), 2.5);
  EXPECT_EQ(Reader.NextValue(), vaFloat);
  EXPECT_EQ(Reader.ReadFloat(), 100);
  EXPECT_EQ(Reader.ReadFloat(), 1e300);
  EXPECT_EQ(Reader.ReadString(), "It's\r\nx");
  EXPECT_EQ(Reader.ReadString(), "");
  EXPECT_EQ(Reader.ReadString(), "\x7F");
  EXPECT_EQ(Reader.ReadString(), "Grüße \u20AC");
  EXPECT_EQ(Reader.ReadIdent(), "Form1.A._Pin0");
  EXPECT_TRUE(Reader.ReadBoolean());
  EXPECT_EQ(Reader.ReadSet().Items, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Reader.ReadSet().Items.empty());
  Reader.SkipValue();
  Reader.SkipValue();
  Reader.ReadListEnd();
  EXPECT_EQ(Reader.NextValue(), vaNull);
}

const char* const FormHead = "object Form1: TTestForm\n";

// ClassNotFound picks which of two exceptions has to arrive. Message is compared whole, so the
// position and the place named in brackets are checked along with the words.
struct TMalformed {
  std::string Text;
  bool ClassNotFound;
  std::string Message;
};

TEST(FormText, MalformedInputNamesLineColumnAndProperty) {
  RegisterTestClasses();
  // Lets the TTestPin case get past the class lookup, so that it fails because the class is not a
  // component.
  RegisterClasses<TTestPin>();
  std::string Head = FormHead;
  // More brackets than can be read: the first is in column 26, and with the root and the component
  // as two levels the 31st, in column 56, is the one refused.
  std::string Deep(40, '(');
  const TMalformed Cases[] = {
      {Head + "  Left = 0\n", false,
       "Line 3, column 1: property, object or end expected but end of text found (object Form1)"},
      {Head + "  Left = 'x'\nend\n", false,
       "Line 2, column 10: integer expected but string found (property Form1.Left)"},
      {Head + "  Left =\n  0\nend\n", false,
       "Line 2, column 8: value expected after '=' (property Form1.Left)"},
      {Head + "  Left 0\nend\n", false,
       "Line 2, column 8: '=' expected but number 0 found (property Form1.Left)"},
      {Head + "  Left = 99999999999\nend\n", false,
       "Line 2, column 10: 99999999999 is out of range (property Form1.Left)"},
      {Head + "  Left = 99999999999999999999\nend\n", false,
       "Line 2, column 10: integer out of range 99999999999999999999 (property Form1.Left)"},
      {Head + "  Scale = 1e999\nend\n", false,
       "Line 2, column 11: number out of range 1e999 (property Form1.Scale)"},
      {Head + "  Wrong = 1\nend\n", false,
       "Line 2, column 3: unknown property Wrong (property Form1.Wrong)"},
      {Head + "  Font.Wrong = 1\nend\n", false,
       "Line 2, column 3: unknown property Font.Wrong (property Form1.Font.Wrong)"},
      {Head + "  Caption.Wrong = 1\nend\n", false,
       "Line 2, column 3: unknown property Caption.Wrong (property Form1.Caption.Wrong)"},
      {Head + "  Font = 1\nend\n", false,
       "Line 2, column 3: property Font is read-only (property Form1.Font)"},
      {Head + "  QnDemoAdd1 = QnDemoAdd1\nend\n", false,
       "Line 2, column 3: unknown property QnDemoAdd1 (property Form1.QnDemoAdd1)"},
      {Head + "  Caption = 'abc\nend\n", false,
       "Line 2, column 13: unterminated string (property Form1.Caption)"},
      {Head + "  Caption = 'a'#55296\nend\n", false,
       "Line 2, column 16: character code out of range (property Form1.Caption)"},
      {Head + "  Caption = #\nend\n", false,
       "Line 2, column 13: character code expected after '#' (property Form1.Caption)"},
      {Head + "  Left = 0 $\nend\n", false,
       "Line 2, column 12: unexpected character '$' (object Form1)"},
      {Head + "  Left = 12ab\nend\n", false,
       "Line 2, column 10: invalid number 12ab (property Form1.Left)"},
      {Head + "  Color = a..b\nend\n", false,
       "Line 2, column 11: invalid identifier a..b (property Form1.Color)"},
      {Head + "  Font.Style = [a b]\nend\n", false,
       "Line 2, column 19: ',' or ']' expected but identifier b found (property Form1.Font.Style)"},
      {Head + "  OldCreateOrder = nil\nend\n", false,
       "Line 2, column 20: True or False expected but identifier nil found "
       "(property Form1.OldCreateOrder)"},
      {Head + "  object QnDemoLabel1: TNothing\n  end\nend\n", true,
       "Line 2, column 24: class TNothing not found (object Form1)"},
      {Head + "  object Thing: TTestPin\n  end\nend\n", false,
       "Line 2, column 17: TTestPin is not a component class (object Form1)"},
      {Head + "  object A: TTestLabel\n  end\n  object A: TTestLabel\n  end\nend\n", false,
       "Line 4, column 10: a component named A already exists (object Form1)"},
      {Head + "  object QnDemoButton1: TTestLabel\n  end\nend\n", false,
       "Line 2, column 25: component QnDemoButton1 must be a TTestButton (object Form1)"},
      {Head + "  object A.B: TTestLabel\n  end\nend\n", false,
       "Line 2, column 10: invalid component name A.B (object Form1)"},
      {Head + "  object nil: TTestLabel\n  end\nend\n", false,
       "Line 2, column 10: invalid component name nil (object Form1)"},
      {"object Form1: TTestLabel\nend\n", false,
       "Line 1, column 15: a form of class TTestLabel cannot be read into a TTestForm (form)"},
      {"Left = 0\n", false, "Line 1, column 1: 'object' expected but identifier Left found (form)"},
      {Head + "end\nend\n", false,
       "Line 3, column 1: end of text expected but identifier end found (form)"},
      {Head + "  ActiveControl = Nobody\nend\n", false,
       "Line 2, column 19: unknown component Nobody (property Form1.ActiveControl)"},
      {Head + "  ActiveControl = QnDemoAdd1\n  object QnDemoAdd1: TTestAdd\n  end\nend\n", false,
       "Line 2, column 19: QnDemoAdd1 is not a TTestControl (property Form1.ActiveControl)"},
      {Head + "  object QnDemoAdd1: TTestAdd\n    Left = 2147483648\n  end\nend\n", false,
       "Line 3, column 12: 32-bit integer expected but 2147483648 found "
       "(property QnDemoAdd1.Left)"},
      {Head + "  object QnDemoAdd1: TTestAdd\n    OutputPin.Form = (Form1\n  end\nend\n", false,
       "Line 6, column 1: ')' expected but end of text found (property QnDemoAdd1.OutputPin.Form)"},
      {Head + "  object QnDemoAdd1: TTestAdd\n    OutputPin.Form = \n  end\nend\n", false,
       "Line 3, column 20: value expected after '=' (property QnDemoAdd1.OutputPin.Form)"},
      {Head + "  object QnDemoAdd1: TTestAdd\n    OutputPin.SinkPins = " + Deep + "\n", false,
       "Line 3, column 56: lists and objects nested deeper than 32 "
       "(property QnDemoAdd1.OutputPin.SinkPins)"},
  };
  for (const TMalformed& Case : Cases) {
    TTestForm* Form = New<TTestForm>();
    try {
      ReadText(Case.Text, Form);
      ADD_FAILURE() << "no error for:\n" << Case.Text;
    } catch (const EClassNotFound& E) {
      EXPECT_TRUE(Case.ClassNotFound) << Case.Text;
      EXPECT_EQ(E.Message(), Case.Message);
    } catch (const EReadError& E) {
      EXPECT_FALSE(Case.ClassNotFound) << Case.Text;
      EXPECT_EQ(E.Message(), Case.Message);
    }
    // This holds also for cases that fail after a component was made, such as the second component
    // named A.
    EXPECT_EQ(Form->ComponentCount(), 0) << Case.Text;
    Free(Form);
  }
  // Undoes the registration made at the top, which would otherwise last beyond this test.
  UnRegisterClass(&TTestPin::ClassInfo);
}

TEST(FormText, WriterRefusesWhatCannotBeReadBack) {
  // Each entry has to fail within its own calls on a new writer. A second value outside a list is
  // refused, as is a list end with no list open. The nesting loop opens 33 lists where 32 are
  // allowed; no form or component surrounds them here, so no levels are used up beforehand.
  const std::function<void(TWriter&)> Cases[] = {
      [](TWriter& W) { W.WriteIdent("a..b"); },
      [](TWriter& W) { W.WriteIdent(""); },
      [](TWriter& W) { W.WriteIdent("1a"); },
      [](TWriter& W) { W.WriteSet({{"a b"}}); },
      [](TWriter& W) { W.WriteFloat(std::nan("")); },
      [](TWriter& W) { W.WriteFloat(HUGE_VAL); },
      [](TWriter& W) {
        W.WriteInteger(1);
        W.WriteInteger(2);
      },
      [](TWriter& W) { W.WriteListEnd(); },
      [](TWriter& W) {
        for (int I = 0; I <= MaxFormNesting; ++I)
          W.WriteListBegin();
      },
  };
  for (const auto& Case : Cases) {
    TWriter Writer;
    EXPECT_THROW(Case(Writer), EWriteError);
  }

  TTestForm* Form = New<TTestForm>();
  TTestForm* Other = New<TTestForm>();
  // The label is owned by Form and goes with it, so it has no Free of its own; the same holds for
  // the label made on Other.
  TTestLabel* Label = New<TTestLabel>(Form);
  // SetName takes the dotted name without complaint, so it is the writer that has to refuse it:
  // the reader rejects A.B as a component name.
  Label->SetName("A.B");
  EXPECT_THROW(WriteText(Form), EWriteError);
  Label->SetName("A");
  Form->ActiveControl = New<TTestLabel>(Other);
  EXPECT_THROW(WriteText(Form), EWriteError); // not on the form being written
  // Also moves the reference off the label of Other before Free(Other) destroys that label.
  Form->ActiveControl = Label;
  EXPECT_NE(WriteText(Form).find("  ActiveControl = A\n"), std::string::npos);
  Free(Other);
  Free(Form);
}

} // namespace
