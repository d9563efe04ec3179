// TReader: reads a stored form in the text form format into a root component (its components,
// their published and defined properties, the root's component fields), and offers the value
// operations through which defined properties read their values.
#pragma once

#include "host/classes/Filer.h"
#include "host/classes/FormTokenizer.h"
#include "host/classes/Properties.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QnHost {

class TPersistent;

// What a read changes outside the form it reads and must put back when the read fails (links
// between the form's objects and those of other forms, for instance). The reader frees its parts
// when the read ends; when the read fails, it first calls Undo on each, the last added first,
// once the components the read made are freed.
class TReadUndoPart {
public:
  virtual ~TReadUndoPart() = default;
  // Puts back what the read changed; must not raise.
  virtual void Undo() noexcept = 0;
};

class TReader : public TFiler {
public:
  // The text must outlive the reader. SourceName names where the text comes from (a file or a
  // form resource), for the messages of what reads it; it may be empty.
  explicit TReader(std::string_view Text, std::string SourceName = {})
      : FTokens(Text), FSourceName(std::move(SourceName)) {}

  // Reads the stored form into Root. Each component is made by its registered class name (or by
  // the class of Root's component field of its name, when the stored class is that one), owned
  // by Root and named as stored; while reading, Root and every component read carry the loading
  // flag; afterwards the root's component fields are set and Loaded is called on each component
  // read, in stored order, then on Root. A root that has a name keeps it, otherwise it takes the
  // stored one. Malformed text raises EReadError, an unknown class EClassNotFound, both naming the
  // line, the column and what was being read; on any failure everything the read made is freed
  // and the exception propagates.
  void ReadRootComponent(TComponent* Root);

  // Reads the defined property Name through ReadData when the stream names it; WriteData and
  // HasData are not used.
  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;

  // The value operations. A property's value is one value (a list counts as one) that begins on
  // the line of the property's '=': past it, NextValue answers vaNull and every read raises
  // EReadError, as does a read of another kind of value than it asks for. A loop over a list must
  // take one element in every turn (SkipValue for an element it does not want).
  TValueType NextValue();
  // True when no further element follows: at the end of a list or of the property's value.
  bool EndOfList() { return NextValue() == vaNull; }
  // The "(" that opens a list, and the ")" that ends it.
  void ReadListBegin();
  void ReadListEnd();
  // An identifier; the words True, False and nil count as identifiers here.
  std::string ReadIdent();
  // A string (quoted parts and #nnn codes joined).
  std::string ReadString();
  // An integer; EReadError when it does not fit 32 bits.
  int32_t ReadInteger();
  int64_t ReadInt64();
  // A floating point number; an integer is accepted too.
  double ReadFloat();
  // True or False.
  bool ReadBoolean();
  // A set "[a, b]" of identifiers.
  TSetValue ReadSet();
  // Reads one value of any kind (a whole list) and drops it.
  void SkipValue();

  // Adds a part to the read under way.
  void AddUndoPart(std::unique_ptr<TReadUndoPart> Part) { FUndoParts.push_back(std::move(Part)); }

  // Where the value read last began, for messages of a property's own errors. An Exception raised
  // by a property's reader or setter becomes an EReadError naming this place and the property.
  int Line() const { return FLastLine; }
  int Column() const { return FLastColumn; }
  // Where the text comes from, as given to the constructor.
  const std::string& SourceName() const { return FSourceName; }

private:
  struct TCreated {
    TComponent* Component;
    TFormToken Header; // the class name on its object line
  };
  // A class-typed property that names a component; set once the whole form is read.
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    TFormToken Name;
    std::string Context;
  };

  TFormToken TakeValue(TTokenKind Kind, const char* Expected);
  void BeginValue();
  bool ValueOnItsLine();
  void EnterNesting(const TFormToken& At);
  // Counts one more element of a list or member of a set that has Length so far.
  void CountElement(int& Length);

  void ReadRoot();
  void ReadObjectHeader(TFormToken& Name, TFormToken& ClassName);
  void ReadBody(TPersistent* Instance, const std::string& Name);
  void ReadChild();
  void ReadProperty(TPersistent* Instance, const std::string& ComponentName);
  void ReadPropertyPath(TPersistent* Instance, const TFormToken& Path);
  void ReadPublished(TPersistent* Instance, const TPropInfo* Prop, const TFormToken& Path);
  void ResolveFixups();
  void BindFields();
  void FinishLoading();
  void Undo() noexcept;
  void SetLast(const TFormToken& Token);
  template <class F> void AsReadError(F&& Action);

  TFormTokenizer FTokens;
  std::string FSourceName;
  int FLastLine = 1;
  int FLastColumn = 1;
  int FListDepth = 0;   // lists open inside the current property's value
  int FObjectDepth = 0; // object blocks open
  int FValuesRead = 0;  // values read at the top level of the current property's value
  int FValueLine = 0;   // the line of the property's '=', where its value must begin; 0: any
  int FValueColumn = 0;
  // The elements read so far of each open list.
  std::array<int, MaxFormNesting> FListLengths{};
  std::string FDefinedName;
  bool FDefinedFound = false;
  std::string FStoredRootName;
  bool FRootRenamed = false; // the root had no name and took the stored one
  std::vector<TCreated> FCreated;
  std::vector<TFixup> FFixups;
  std::vector<std::unique_ptr<TReadUndoPart>> FUndoParts;
};

} // namespace QnHost
