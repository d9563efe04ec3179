/*
 * Turns a root component into form text, appended to one string. For each object the published
 * properties come first, then the defined ones; the root's owned components follow inside its
 * block. A class-typed property becomes either a reference by name or a run of properties under a
 * dotted prefix. BeginProperty and EndProperty frame each value, and the value operations between
 * them pass through BeginValue, which counts values and lays out list elements. A failure raises
 * with the current object and property, and text appended before it stays in the string.
 */
#include "host/classes/Writer.h"

#include "host/classes/Component.h"
#include "host/classes/FormTokenizer.h"
#include "host/system/internal/ScopeExit.h"

#include <charconv>
#include <cmath>

namespace QnHost {

namespace {
// Printable characters go between quotes ('' for a quote); control characters are written as
// #nnn codes outside them. Bytes of UTF-8 sequences are printable here.
std::string Quoted(std::string_view Value) {
  std::string Out;
  bool InQuotes = false;
  for (char C : Value) {
    auto Byte = static_cast<unsigned char>(C);
    bool Control = Byte < 32 || Byte == 127;
    // Equal flags mean the quotes are in the wrong state for this character: open before a control
    // character, or closed before a printable one. The letter a, a line feed and the letter b come
    // out as 'a'#10'b'.
    if (Control == InQuotes) {
      Out += '\'';
      InQuotes = !InQuotes;
    }
    if (Control)
      Out += "#" + std::to_string(Byte);
    else
      Out += C == '\'' ? std::string("''") : std::string(1, C);
  }
  if (InQuotes) Out += '\'';
  return Out.empty() ? "''" : Out;
}
} // namespace

void TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  // Clears FRoot when an exception leaves WriteObject as well as on a normal return.
  TScopeExit Written([this] { FRoot = nullptr; });
  WriteObject(Root, 0);
}

void TWriter::WriteObject(TComponent* Component, int Level) {
  std::string Indent(2 * static_cast<std::size_t>(Level), ' ');
  FObjectName = Component->Name();
  FText += Indent + "object ";
  if (!FObjectName.empty()) {
    if (!IsComponentName(FObjectName)) Fail("invalid component name '" + FObjectName + "'");
    FText += FObjectName + ": ";
  }
  FText += Component->ClassName() + "\n";
  FIndent = Indent + "  ";
  FPrefix.clear();
  // Must come before the loop over the owned components, because each nested WriteObject
  // overwrites FObjectName, FIndent and FPrefix. The closing line uses the local Indent for the
  // same reason.
  WriteProperties(Component, 0);
  // Only the root's components are written, so a component owned by another component gets no
  // block of its own.
  if (Component == FRoot)
    for (int I = 0; I < Component->ComponentCount(); ++I)
      WriteObject(Component->Components(I), Level + 1);
  FText += Indent + "end\n";
}

void TWriter::WriteProperties(TPersistent* Instance, int Depth) {
  // Depth counts nested objects, not components. The limit also ends the recursion when objects
  // refer to each other in a circle.
  if (Depth >= MaxFormNesting)
    Fail("objects nested deeper than " + std::to_string(MaxFormNesting) + " at " + FPrefix);
  for (const TPropInfo* Prop : GetPropList(Instance->ClassType()))
    WritePublished(Instance, Prop, Depth);
  Instance->DefineProperties(this);
}

void TWriter::WritePublished(TPersistent* Instance, const TPropInfo* Prop, int Depth) {
  if (Prop->IsField) return;
  TPropValue Value = Prop->Get(Instance);
  // A component is stored as a name, which needs a setter to be read back. Another persistent
  // object is written through its own properties, so it needs none here. A null pointer matches
  // neither branch and writes nothing.
  if (Prop->Kind == TPropKind::pkClass) {
    TObject* Object = std::get<TObject*>(Value);
    if (TComponent* Component = ObjectAs<TComponent>(Object)) {
      if (Prop->Set) WriteReference(Prop->Name, Component);
    } else if (TPersistent* Nested = ObjectAs<TPersistent>(Object)) {
      std::string Outer = FPrefix;
      // Property B of a nested object held in property A is written as "A.B = "; the outer prefix
      // is put back for the properties that follow.
      FPrefix += std::string(Prop->Name) + ".";
      WriteProperties(Nested, Depth + 1);
      FPrefix = std::move(Outer);
    }
    return;
  }
  // A monostate default equals no value that a getter returns, so such a property is always
  // written.
  if (!Prop->Set || Value == Prop->Default) return;
  BeginProperty(Prop->Name);
  WriteValue(Value);
  EndProperty();
}

// A reference is the component's name, which the reader looks up on the form being read.
void TWriter::WriteReference(const char* Name, TComponent* Component) {
  // Begun before the checks so that their messages name the property.
  BeginProperty(Name);
  // The root itself may be referenced, although it is not its own component.
  if (Component != FRoot && Component->Owner() != FRoot)
    Fail("a reference to " + Component->Name() + ", which is not on the form");
  if (Component->Name().empty()) Fail("a reference to a component without a name");
  WriteIdent(Component->Name());
  EndProperty();
}

void TWriter::WriteValue(const TPropValue& Value) {
  if (auto* Integer = std::get_if<int64_t>(&Value))
    WriteInteger(*Integer);
  else if (auto* Float = std::get_if<double>(&Value))
    WriteFloat(*Float);
  else if (auto* Boolean = std::get_if<bool>(&Value))
    WriteBoolean(*Boolean);
  else if (auto* String = std::get_if<std::string>(&Value))
    WriteString(*String);
  else if (auto* Ident = std::get_if<TIdent>(&Value))
    WriteIdent(Ident->Name);
  else if (auto* Set = std::get_if<TSetValue>(&Value))
    WriteSet(*Set);
  else
    Fail("no value");
}

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData,
                             bool HasData) {
  // Leaves before BeginProperty, so that not even the name is written.
  if (!HasData || !WriteData) return;
  BeginProperty(Name);
  WriteData(this);
  EndProperty();
}

void TWriter::BeginProperty(std::string_view Name) {
  FProperty = FPrefix + std::string(Name);
  FText += FIndent + FProperty + " = ";
  FListDepth = 0;
  FListEmpty = false;
  FValuesWritten = 0;
}

// WriteData is free to call any value operations, so the count is checked here: one value, with
// its lists closed. Clearing FProperty makes later messages name the object alone.
void TWriter::EndProperty() {
  if (FListDepth > 0) Fail("a list that was not ended");
  if (FValuesWritten == 0) Fail("no value");
  FText += '\n';
  FProperty.clear();
}

// Counts the top-level values and lays out list elements, one per line.
void TWriter::BeginValue() {
  if (FListDepth == 0) {
    if (FValuesWritten > 0) Fail("a second value");
    ++FValuesWritten;
    return;
  }
  if (++FListLengths[static_cast<std::size_t>(FListDepth - 1)] > MaxFormListLength)
    Fail("a list of more than " + std::to_string(MaxFormListLength) + " elements");
  // For a property of the root FIndent is two spaces, so an element of its list gets four, and an
  // element of a list within that list gets six.
  FText += '\n' + FIndent;
  FText.append(2 * static_cast<std::size_t>(FListDepth), ' ');
  FListEmpty = false;
}

void TWriter::WriteListBegin() {
  if (FListDepth >= MaxFormNesting)
    Fail("lists nested deeper than " + std::to_string(MaxFormNesting));
  // Lays out the list as an element of the one around it, so it must run before the depth rises.
  // It also clears FListEmpty, which is therefore set last.
  BeginValue();
  FText += '(';
  FListLengths[static_cast<std::size_t>(FListDepth)] = 0;
  ++FListDepth;
  FListEmpty = true;
}

void TWriter::WriteListEnd() {
  if (FListDepth == 0) Fail("no list to end");
  // Lowered first, so that ')' lines up with the level of the list itself and not with its
  // elements.
  --FListDepth;
  if (!FListEmpty) {
    FText += '\n' + FIndent;
    FText.append(2 * static_cast<std::size_t>(FListDepth), ' ');
  }
  FText += ')';
  // The list just closed is an element of the one around it, which is therefore not empty, even if
  // this one was "()".
  FListEmpty = false;
}

// Identifiers and strings longer than the reader takes are refused, so that whatever is written
// reads back.
void TWriter::CheckIdentLength(std::string_view Ident) const {
  if (Ident.size() > static_cast<std::size_t>(MaxFormIdentLength))
    Fail("an identifier of more than " + std::to_string(MaxFormIdentLength) + " characters");
}

void TWriter::WriteIdent(std::string_view Ident) {
  CheckIdentLength(Ident);
  if (!IsIdent(Ident)) Fail("invalid identifier '" + std::string(Ident) + "'");
  BeginValue();
  FText += Ident;
}

void TWriter::WriteString(std::string_view Value) {
  // Measures the value itself, not the longer quoted text with its doubled quotes and #nnn codes.
  if (Value.size() > static_cast<std::size_t>(MaxFormStringLength))
    Fail("a string of more than " + std::to_string(MaxFormStringLength) + " bytes");
  BeginValue();
  FText += Quoted(Value);
}

void TWriter::WriteInteger(int64_t Value) {
  BeginValue();
  FText += std::to_string(Value);
}

// The shortest text that reads back as the same number, always with a fraction or an exponent so
// that it reads back as a floating point number.
void TWriter::WriteFloat(double Value) {
  if (!std::isfinite(Value)) Fail("a number that is not finite");
  char Buffer[32];
  std::string Text(Buffer, std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr);
  // 2 is converted to "2" and becomes "2.0"; 1e+30 already has an exponent and stays as it is.
  if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
  BeginValue();
  FText += Text;
}

void TWriter::WriteBoolean(bool Value) {
  BeginValue();
  FText += Value ? "True" : "False";
}

void TWriter::WriteSet(const TSetValue& Value) {
  if (Value.Items.size() > static_cast<std::size_t>(MaxFormListLength))
    Fail("a set of more than " + std::to_string(MaxFormListLength) + " members");
  std::string Text = "[";
  for (const std::string& Item : Value.Items) {
    CheckIdentLength(Item);
    if (!IsIdent(Item)) Fail("invalid set member '" + Item + "'");
    // The text is longer than "[" once a member is in it, so the first member gets no comma.
    Text += (Text.size() > 1 ? ", " : "") + Item;
  }
  BeginValue();
  FText += Text + "]";
}

void TWriter::Fail(const std::string& What) const {
  // Between properties FProperty is empty and the object's name stands alone; an unnamed object
  // then leaves out the parentheses.
  std::string Where = FProperty.empty() ? FObjectName : FObjectName + "." + FProperty;
  throw EWriteError("Cannot write " + What + (Where.empty() ? "" : " (" + Where + ")"));
}

} // namespace QnHost
