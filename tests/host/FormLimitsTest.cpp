// Hostile text at each limit of the form reader: at the limit it reads, one past it is one
// EReadError that names the line, the column and the limit.
#include "FormTestClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using namespace QnHost;
using namespace form_test;

// The opening of a set value up to its bracket, 14 characters; the set test adds this length to
// find the expected column.
std::string Style() {
  return "Font.Style = [";
}

// A stored form whose property line is Line; its value starts at column Column + 1 of line 3.
std::string FormWith(const std::string& Line) {
  // Four spaces of indentation put the first character of Line in column 5, which is the 5 in the
  // columns expected below.
  return "object Form1: TTestForm\n  object QnDemoAdd1: TTestAdd\n    " + Line + "\n  end\nend\n";
}

// N copies of Item, each followed by Separator.
std::string Repeat(const std::string& Item, int N, const std::string& Separator) {
  std::string Text;
  // The size is worked out in std::size_t and reserved in one go, since the longest texts here run
  // to about 300000 bytes.
  Text.reserve((Item.size() + Separator.size()) * static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I)
    Text += Item + Separator;
  return Text;
}

struct TLimitCase {
  const char* Limit;
  std::string AtLimit;   // a form that reads
  std::string PastLimit; // the same one step past the limit
  std::string Message;   // of the read error for PastLimit
};

TEST(FormLimits, TextAtEachLimitReadsAndOnePastItIsAReadErrorNamingTheLimit) {
  RegisterTestClasses();
  const std::string SinkPins = "OutputPin.SinkPins = ";
  const std::string StringProperty = "OutputPin.Form = ";
  // Lists inside the component's property: the root and the component count as two levels.
  const int Lists = MaxFormNesting - 2;
  // The column in a message is where the refused item starts. SinkPins has 21 characters, so its
  // value starts at column 26: the 31st bracket stands at 26 + 30 = 56, the long identifier at 26,
  // and element 100001 of the list at 27 + 2 * 100000 = 200027, as an element and its space take
  // two columns. The string is reported at its opening quote, column 22, although #66 is what
  // takes it past the limit.
  const TLimitCase Cases[] = {
      {"nesting", FormWith(SinkPins + std::string(Lists, '(') + std::string(Lists, ')')),
       FormWith(SinkPins + std::string(Lists + 1, '(') + std::string(Lists + 1, ')')),
       "Line 3, column " + std::to_string(5 + SinkPins.size() + Lists) +
           ": lists and objects nested deeper than 32 (property QnDemoAdd1.OutputPin.SinkPins)"},
      {"identifier", FormWith(SinkPins + std::string(MaxFormIdentLength, 'a')),
       FormWith(SinkPins + std::string(MaxFormIdentLength + 1, 'a')),
       "Line 3, column " + std::to_string(5 + SinkPins.size()) +
           ": identifier of more than 1024 characters (property QnDemoAdd1.OutputPin.SinkPins)"},
      {"string", FormWith(StringProperty + "'" + std::string(MaxFormStringLength, 'x') + "'"),
       FormWith(StringProperty + "'" + std::string(MaxFormStringLength - 1, 'x') + "'#65#66"),
       "Line 3, column " + std::to_string(5 + StringProperty.size()) +
           ": string of more than 1048576 bytes (property QnDemoAdd1.OutputPin.Form)"},
      {"list", FormWith(SinkPins + "(" + Repeat("a", MaxFormListLength, " ") + ")"),
       FormWith(SinkPins + "(" + Repeat("a", MaxFormListLength + 1, " ") + ")"),
       "Line 3, column " + std::to_string(6 + SinkPins.size() + 2 * MaxFormListLength) +
           ": list of more than 100000 elements (property QnDemoAdd1.OutputPin.SinkPins)"},
  };
  for (const TLimitCase& Case : Cases) {
    TTestForm* Form = New<TTestForm>();
    EXPECT_NO_THROW(ReadText(Case.AtLimit, Form)) << Case.Limit;
    Free(Form);
    // The second read gets a form of its own, because the first read has left its component and
    // name in the old one.
    Form = New<TTestForm>();
    try {
      ReadText(Case.PastLimit, Form);
      ADD_FAILURE() << "no error one past the " << Case.Limit << " limit";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), Case.Message) << Case.Limit;
    }
    // The component was begun before its property failed, so a count of 0 shows that the reader
    // took it away again.
    EXPECT_EQ(Form->ComponentCount(), 0) << Case.Limit;
    Free(Form);
  }
}

TEST(FormLimits, ASetOfMoreMembersThanAListMayHoldIsAReadError) {
  const std::string Head = "object Form1: TTestForm\n  ";
  // These are 99999 members, each with a comma and a space; "a]" added below makes 100000 and "a,
  // a]" makes 100001.
  const std::string Members = Repeat("a", MaxFormListLength - 1, ", ");
  TTestForm* Form = New<TTestForm>();
  ReadText(Head + Style() + Members + "a]\nend\n", Form);
  EXPECT_EQ(Form->Font()->Style.Items.size(), static_cast<std::size_t>(MaxFormListLength));
  Free(Form);
  Form = New<TTestForm>();
  try {
    ReadText(Head + Style() + Members + "a, a]\nend\n", Form);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& E) {
    // The property starts at column 3, so the first added member is at 3 + 14 + 299997 = 300014
    // and the refused one, three characters on, at 300017.
    EXPECT_EQ(E.Message(), "Line 2, column " +
                               std::to_string(3 + Style().size() + Members.size() + 3) +
                               ": list of more than 100000 elements (property Form1.Font.Style)");
  }
  Free(Form);
}

TEST(FormLimits, TheWriterRefusesWhatTheReaderWouldRefuse) {
  const std::string Long(MaxFormIdentLength + 1, 'a');
  const std::function<void(TWriter&)> Cases[] = {
      [&](TWriter& W) { W.WriteIdent(Long); },
      [](TWriter& W) { W.WriteString(std::string(MaxFormStringLength + 1, 'x')); },
      [&](TWriter& W) { W.WriteSet({{Long}}); },
      [](TWriter& W) { W.WriteSet({std::vector<std::string>(MaxFormListLength + 1, "a")}); },
      [](TWriter& W) {
        W.WriteListBegin();
        // Runs up to I == MaxFormListLength, one element too many. The list is not closed, so the
        // error has to come from a WriteInteger call.
        for (int I = 0; I <= MaxFormListLength; ++I)
          W.WriteInteger(I);
      },
  };
  for (const auto& Case : Cases) {
    TWriter Writer;
    EXPECT_THROW(Case(Writer), EWriteError);
  }
  // At the limits the writer writes.
  TWriter Writer;
  Writer.WriteListBegin();
  Writer.WriteIdent(std::string(MaxFormIdentLength, 'a'));
  Writer.WriteString(std::string(MaxFormStringLength, 'x'));
  // Counts from 2 because the identifier and the string are already two elements; the list then
  // holds exactly MaxFormListLength.
  for (int I = 2; I < MaxFormListLength; ++I)
    Writer.WriteInteger(I);
  EXPECT_NO_THROW(Writer.WriteListEnd());
}

} // namespace
