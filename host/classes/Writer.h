// TWriter: writes a root component with its components, their published and defined properties,
// in the text form format that TReader reads, and offers the value operations through which
// defined properties write their values.
#pragma once

#include "host/classes/Filer.h"
#include "host/classes/Properties.h"

#include <array>
#include <string>
#include <string_view>

namespace QnHost {

class TPersistent;

class TWriter : public TFiler {
public:
  // Appends Root to Text(): its published and then defined properties, then each component it
  // owns, in ownership order, with the same. Raises EWriteError for what the text cannot hold.
  void WriteRootComponent(TComponent* Root);
  // Everything written so far.
  const std::string& Text() const { return FText; }

  // Writes the defined property Name through WriteData when HasData is true; ReadData is not used.
  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;

  // The value operations; a property's value is exactly one value (a list counts as one). A list
  // writes each element on a line of its own, two spaces deeper than the list, and ends with ")"
  // on a line of its own; an empty list is "()". Each raises EWriteError for what would not read
  // back: a second value, a list nested deeper than MaxFormNesting or ended without a start, an
  // identifier or set member that is no identifier, a number that is not finite.
  void WriteListBegin();
  void WriteListEnd();
  // An identifier (letters, digits, '_' and '.'), as the reader reads one.
  void WriteIdent(std::string_view Ident);
  // A quoted string; control characters as #nnn codes.
  void WriteString(std::string_view Value);
  void WriteInteger(int64_t Value);
  void WriteFloat(double Value);
  // True or False.
  void WriteBoolean(bool Value);
  // [a, b] of the member names.
  void WriteSet(const TSetValue& Value);

private:
  void WriteObject(TComponent* Component, int Level);
  void WriteProperties(TPersistent* Instance, int Depth);
  void WritePublished(TPersistent* Instance, const TPropInfo* Prop, int Depth);
  void WriteReference(const char* Name, TComponent* Component);
  void WriteValue(const TPropValue& Value);
  void BeginProperty(std::string_view Name);
  void EndProperty();
  void BeginValue();
  void CheckIdentLength(std::string_view Ident) const;
  [[noreturn]] void Fail(const std::string& What) const;

  std::string FText;
  std::string FObjectName; // of the object being written, for messages
  std::string FIndent;     // of the property lines of the object being written
  std::string FPrefix;     // the path of the nested object whose properties are written
  std::string FProperty;   // the path of the property being written, for messages
  int FListDepth = 0;
  bool FListEmpty = false; // the innermost open list has no element yet
  // The elements written so far of each open list.
  std::array<int, MaxFormNesting> FListLengths{};
  int FValuesWritten = 0; // values written at the top level of the property's value
};

} // namespace QnHost
