// Data types of pins: the ordered list of data types each pin handles (with its submit function
// for each), the scratch list used while negotiating, and the two process-wide tables that name
// data types, give them a global send function and map a pair of types to a converter class.
#pragma once

#include "pins/core/QnNotifyOperation.h"

#include "host/system/Lists.h"

#include <string>

// A class reference to TQnFormatConverter or a class derived from it.
using TQnFormatConverterClass = const TClassInfo*;

struct TQnPinTypeEntry {
  TGUID ID;
  TQnSubmit SubmitFunction;
};

// The data types one pin can send or accept, in the order their IDs were first added. It has no
// lock of its own: the pin that holds it guards it with its sections.
class TQnPinStreamType : public TObject {
  QN_CLASS(TQnPinStreamType)
public:
  int Count() const { return Types.Count(); }

  // An ID already present keeps its place and takes the new submit function.
  void AddType(const TGUID& ID, TQnSubmit SubmitFunction);
  void RemoveType(const TGUID& ID);
  void SwapPosition(int Index1, int Index2) { Types.Exchange(Index1, Index2); }
  void ClearTypes() { Types.Clear(); }

  const TGUID& GetID(int Index) const { return Types[Index].ID; }
  TQnSubmit GetSubmitFunc(int Index) const { return Types[Index].SubmitFunction; }
  int GetLength() const { return Count(); }
  // The index of the first entry with this ID, or -1.
  int IndexOfType(const TGUID& ID) const;

  TList<TQnPinTypeEntry> Types;
};
QN_DEFINE_CLASS(TQnPinStreamType, TObject);

// The scratch list of a negotiation; Ordered is set once it follows the order of a dependent pin.
class TQnPinTypeRestricted : public TQnPinStreamType {
  QN_CLASS(TQnPinTypeRestricted)
public:
  bool Ordered = false;
};
QN_DEFINE_CLASS(TQnPinTypeRestricted, TQnPinStreamType);

struct TQnStreamTypeEntry {
  TGUID ID;
  std::string Name;
  TQnGlobalSubmit SendFunction = nullptr;
};

struct TQnTypeConverterEntry {
  TGUID InputID;
  TGUID OutputID;
  TQnFormatConverterClass ConverterClass;
};

// The stream type table. Both tables are filled at start-up, before any pin exists, and only read
// afterwards, so they have no lock.
int FindOrAddStreamType(const TGUID& ID);
void RegisterStreamTypeName(const TGUID& ID, const std::string& Name);
void RegisterGlobalSubmit(const TGUID& ID, TQnGlobalSubmit SendFunction);
// The first entry with this ID, or null.
const TQnStreamTypeEntry* FindStreamType(const TGUID& ID);

const TList<TQnStreamTypeEntry>& StreamTypeTable();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case digits.
std::string DataTypeText(const TGUID& ID);
// "NIL ID" for the null GUID, the registered name when there is one, else the GUID text.
std::string DataTypeName(const TGUID& ID);

// The type converter table.
int FindTypeConverter(const TGUID& InputID, const TGUID& OutputID);
void RegisterTypeConverter(const TGUID& InputID, const TGUID& OutputID,
                           TQnFormatConverterClass ConverterClass);
TQnFormatConverterClass GetTypeConverterClass(const TGUID& InputID, const TGUID& OutputID);
const TList<TQnTypeConverterEntry>& TypeConverterTable();

// Empties both tables; the framework's end calls it.
void ClearDataTypeTables();
