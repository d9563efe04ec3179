#include "FuzzForms.h"

#include "FuzzClasses.h"

#include "host/classes/ClassRegistry.h"
#include "host/classes/FormResources.h"
#include "host/classes/FormTokenizer.h"
#include "host/classes/Reader.h"
#include "host/classes/Writer.h"
#include "host/forms/Application.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdTypesUnit.h"
#include "tests/support/LiveObjects.h"

#include <iterator>
#include <mutex>

using namespace QnHost;

namespace {

std::string FormText(TComponent* Root) {
  TWriter Writer;
  Writer.WriteRootComponent(Root);
  return Writer.Text();
}

// The demo form with links to pins of a form "Form2" that is not loaded (EarlierForm.dfm), loaded
// before every input and loaded afresh after each.
class TEarlierForm {
public:
  // Loads the form; a form that does not write back as stored is a finding.
  std::string Load() {
    const std::string_view Stored = FindFormResource("TFUZZEARLIER");
    FForm = New<TFuzzRoot>(nullptr);
    TReader(Stored).ReadRootComponent(FForm);
    FText = FormText(FForm);
    FCounts = LiveCounts();
    if (FText != Stored) return "the earlier form does not write back as stored:\n" + FText;
    return {};
  }
  // Frees the form and everything later forms left, and loads it again; what does not go with
  // them is a finding.
  std::string Reload() {
    Free(FForm);
    FreeWaitingPlaceholders();
    const TLiveCounts Left = LiveCounts();
    if (Left != TLiveCounts{0, 0, 0})
      return "left behind once every form is freed: " + Describe(Left);
    return Load();
  }
  TFuzzRoot* Form() const { return FForm; }
  const std::string& Text() const { return FText; }
  const TLiveCounts& Counts() const { return FCounts; }

private:
  TFuzzRoot* FForm = nullptr;
  std::string FText;
  TLiveCounts FCounts{};
};

TEarlierForm Earlier;
std::string StartFinding; // of the first load of the earlier form

enum class TReadResult { rrRead, rrRefused };

// Reads Text into Root; a refusal other than EReadError or EClassNotFound is a finding in Finding.
TReadResult ReadForm(std::string_view Text, TComponent* Root, std::string& Finding) {
  try {
    TReader(Text).ReadRootComponent(Root);
    return TReadResult::rrRead;
  } catch (const EReadError&) {
  } catch (const EClassNotFound&) {
  } catch (const std::exception& E) {
    Finding = std::string("reading raised another exception than EReadError: ") + E.what();
  }
  return TReadResult::rrRefused;
}

std::string CheckRefused(TFuzzRoot* Root) {
  std::string Finding;
  if (Root->ComponentCount() != 0) Finding = "a refused read left components on its form";
  Free(Root);
  if (!Finding.empty()) return Finding;
  if (const std::string Now = FormText(Earlier.Form()); Now != Earlier.Text())
    return "a refused read changed the earlier form:\n" + Earlier.Text() + "---\n" + Now;
  const TLiveCounts Now = LiveCounts();
  if (Now != Earlier.Counts())
    return "a refused read left " + Describe(Now) + " where there were " +
           Describe(Earlier.Counts());
  return {};
}

// Writes a form that read; an exception is a finding.
std::string WriteRead(TFuzzRoot* Root, std::string& Text) {
  try {
    Text = FormText(Root);
    return {};
  } catch (const std::exception& E) {
    return std::string("a form that reads cannot be written: ") + E.what();
  }
}

// The written form is read again as the input was: in a world of the earlier form alone, as
// after a restart of the program.
std::string CheckRoundTrip(TFuzzRoot* First) {
  std::string Written;
  std::string Finding = WriteRead(First, Written);
  const std::string EarlierWithFirst = FormText(Earlier.Form());
  Free(First);
  if (!Finding.empty()) return Finding;
  if (Finding = Earlier.Reload(); !Finding.empty()) return Finding;

  auto* Second = New<TFuzzRoot>(nullptr);
  if (ReadForm(Written, Second, Finding) == TReadResult::rrRefused) {
    Free(Second);
    return "the written form does not read back" + (Finding.empty() ? "" : " (" + Finding + ")") +
           ":\n" + Written;
  }
  std::string Rewritten;
  Finding = WriteRead(Second, Rewritten);
  const std::string EarlierWithSecond = FormText(Earlier.Form());
  Free(Second);
  if (!Finding.empty()) return Finding + "\nafter reading back:\n" + Written;
  if (Rewritten != Written)
    return "the form written, read back and written again differs:\n" + Written + "---\n" +
           Rewritten;
  if (EarlierWithSecond != EarlierWithFirst)
    return "reading the written form changed the earlier form otherwise than the input did:\n" +
           EarlierWithFirst + "---\n" + EarlierWithSecond;
  return {};
}

} // namespace

void StartFuzzForms() {
  static std::once_flag Started;
  std::call_once(Started, [] {
    StartFormsUnit();
    StartQnPinsUnit();
    StartQnStdTypesUnit();
    RegisterClasses<TFuzzRoot, TFuzzMux, TQnDemoButton, TQnDemoLabel, TQnDemoCheckBox,
                    TQnDemoAdd>();
    StartFinding = Earlier.Load();
  });
}

std::string CheckFormText(std::string_view Text) {
  StartFuzzForms();
  if (!StartFinding.empty()) return StartFinding;
  try {
    auto* First = New<TFuzzRoot>(nullptr);
    std::string Finding;
    if (ReadForm(Text, First, Finding) == TReadResult::rrRefused) {
      const std::string Left = CheckRefused(First);
      if (Finding.empty()) Finding = Left;
    } else {
      Finding = CheckRoundTrip(First);
    }
    // Every input meets the same world, so that a finding replays from its input alone.
    std::string Left = Earlier.Reload();
    return Finding.empty() ? Left : Finding;
  } catch (const std::exception& E) {
    // Writing the earlier form, or freeing a form, failed.
    return std::string("an exception outside the read: ") + E.what();
  }
}

namespace {

// The token as the writer writes a value of its kind.
std::string WrittenToken(const TFormToken& Token) {
  TWriter Writer;
  switch (Token.Kind) {
  case TTokenKind::tkIdent:
    Writer.WriteIdent(Token.Text);
    break;
  case TTokenKind::tkInteger:
    Writer.WriteInteger(Token.Integer);
    break;
  case TTokenKind::tkFloat:
    Writer.WriteFloat(Token.Float);
    break;
  case TTokenKind::tkString:
    Writer.WriteString(Token.Text);
    break;
  default:
    return Token.Text;
  }
  return Writer.Text();
}

bool SameToken(const TFormToken& A, const TFormToken& B) {
  if (A.Kind != B.Kind) return false;
  switch (A.Kind) {
  case TTokenKind::tkInteger:
    return A.Integer == B.Integer;
  case TTokenKind::tkFloat:
    return A.Float == B.Float;
  default:
    return A.Text == B.Text;
  }
}

std::string CheckToken(const TFormToken& Token) {
  std::string Written;
  try {
    Written = WrittenToken(Token);
  } catch (const std::exception& E) {
    return std::string("a token read cannot be written: ") + E.what();
  }
  try {
    TFormTokenizer Again(Written);
    const TFormToken Back = Again.Take();
    if (!SameToken(Token, Back) || Again.Take().Kind != TTokenKind::tkEnd)
      return "the token written as " + Written + " reads back otherwise";
  } catch (const std::exception& E) {
    return "the token written as " + Written + " does not read back: " + E.what();
  }
  return {};
}

} // namespace

std::string CheckTokens(std::string_view Text) {
  TFormTokenizer Tokens(Text);
  int Line = 1, Column = 1;
  try {
    for (;;) {
      const TFormToken Token = Tokens.Take();
      if (Token.Line < Line || (Token.Line == Line && Token.Column < Column))
        return "a token at line " + std::to_string(Token.Line) + ", column " +
               std::to_string(Token.Column) + " after one at line " + std::to_string(Line) +
               ", column " + std::to_string(Column);
      Line = Token.Line;
      Column = Token.Column + 1;
      if (Token.Kind == TTokenKind::tkEnd) return {};
      if (std::string Finding = CheckToken(Token); !Finding.empty()) return Finding;
    }
  } catch (const EReadError&) {
    // Text that is no token ends the input for good.
    try {
      if (Tokens.Take().Kind != TTokenKind::tkEnd) return "the tokenizer goes on after an error";
    } catch (const std::exception& E) {
      return std::string("the tokenizer fails twice: ") + E.what();
    }
    return {};
  } catch (const std::exception& E) {
    return std::string("the tokenizer raised another exception than EReadError: ") + E.what();
  }
}

namespace {

// The component that stores the fuzzed property, the pin it belongs to and its name.
struct TPropertySlot {
  const char* Component;
  const char* Pin;
  const char* Property;
};

const TPropertySlot PropertySlots[] = {
    {"QnDemoButton1", "OutputPin", "SinkPins"},
    {"QnDemoButton1", "OutputPin", "State"},
    {"QnDemoLabel1", "InputPin", "SourcePin"},
    {"QnDemoLabel1", "InputPin", "StateConverter"},
    {"QnDemoLabel1", "EnableInputPin", "State"},
    {"QnDemoCheckBox1", "StatePin", "State"},
    {"QnDemoAdd1", "InputPins", "Pins"},
    {"QnDemoAdd1", "InputPins", "Count"},
    {"QnFuzzMux1", "Pins", "Pins"},
    {"QnFuzzMux1", "Pins", "PinsOwner"},
    {"QnFuzzMux1", "FloatPin", "StateConverter"},
    {"QnFuzzMux1", "RealPin", "SinkPins"},
};

// The stored form name of the slot's pin: the form's own, the earlier form's, or none.
const char* const StoredFormNames[] = {"Form2", "Form1", nullptr};

const char* const PropertyFormComponents[][2] = {
    {"QnDemoButton1", "TQnDemoButton"},
    {"QnDemoLabel1", "TQnDemoLabel"},
    {"QnDemoCheckBox1", "TQnDemoCheckBox"},
    {"QnDemoAdd1", "TQnDemoAdd"},
    {"QnFuzzMux1", "TFuzzMux"},
};

} // namespace

std::string PropertyValueForm(std::string_view Data) {
  const auto Choice = Data.empty() ? 0u : static_cast<unsigned char>(Data[0]);
  const TPropertySlot& Slot = PropertySlots[Choice % std::size(PropertySlots)];
  const char* StoredForm =
      StoredFormNames[(Choice / std::size(PropertySlots)) % std::size(StoredFormNames)];
  const std::string_view Value = Data.empty() ? Data : Data.substr(1);
  std::string Text = "object Form2: TForm1\n";
  for (const auto& [Name, Class] : PropertyFormComponents) {
    Text += "  object " + std::string(Name) + ": " + Class + "\n";
    if (std::string_view(Name) == Slot.Component) {
      if (StoredForm) Text += "    " + std::string(Slot.Pin) + ".Form = " + StoredForm + "\n";
      Text += "    " + std::string(Slot.Pin) + "." + Slot.Property + " = ";
      Text += Value;
      Text += "\n";
    }
    Text += "  end\n";
  }
  return Text + "end\n";
}

std::string CheckPropertyValue(std::string_view Data) {
  return CheckFormText(PropertyValueForm(Data));
}
