// Data types of pins: the ordered list of data types each pin handles (with its submit function
// for each), the scratch list used while negotiating, and the two process-wide tables that name
// data types, give them a global send function and map a pair of types to a converter class.
#pragma once

#include "pins/core/QnNotifyOperation.h"

#include "host/system/Lists.h"

#include <string>

// A class reference to TQnFormatConverter or a class derived from it.
using TQnFormatConverterClass = const QnHost::TClassInfo*;

// One data type of a pin and the submit function that sends it.
struct TQnPinTypeEntry {
  // The data type and the function that sends it.
  QnHost::TGUID ID;
  TQnSubmit SubmitFunction;
};

// The data types one pin can send or accept, in the order their IDs were first added; a pin
// prefers its last ones. It has no lock of its own: the pin that holds it guards it with its
// sections. Index arguments out of bounds raise EListError.
class TQnPinStreamType : public QnHost::TObject {
  QN_CLASS(TQnPinStreamType)
public:
  // The number of data types.
  int Count() const { return Types.Count(); }

  // Adds a data type at the end; an ID already present keeps its place and takes the new submit
  // function.
  void AddType(const QnHost::TGUID& ID, TQnSubmit SubmitFunction);
  // Removes the data type; an ID not present changes nothing.
  void RemoveType(const QnHost::TGUID& ID);
  // Exchanges the places of two data types.
  void SwapPosition(int Index1, int Index2) { Types.Exchange(Index1, Index2); }
  // Removes every data type.
  void ClearTypes() { Types.Clear(); }

  // The ID of the data type at Index.
  const QnHost::TGUID& GetID(int Index) const { return Types[Index].ID; }
  // The submit function of the data type at Index.
  TQnSubmit GetSubmitFunc(int Index) const { return Types[Index].SubmitFunction; }
  // The same as Count.
  int GetLength() const { return Count(); }
  // The index of the first entry with this ID, or -1.
  int IndexOfType(const QnHost::TGUID& ID) const;

  // The entries, in the order their IDs were first added.
  QnHost::TList<TQnPinTypeEntry> Types;
};
QN_DEFINE_CLASS(TQnPinStreamType, QnHost::TObject);

// The scratch list of a negotiation; Ordered is set once it follows the order of a dependent pin.
class TQnPinTypeRestricted : public TQnPinStreamType {
  QN_CLASS(TQnPinTypeRestricted)
public:
  // Whether the entries are in preference order.
  bool Ordered = false;
};
QN_DEFINE_CLASS(TQnPinTypeRestricted, TQnPinStreamType);

// One entry of the stream type table: a data type, its display name and its global send function
// (null when it has none).
struct TQnStreamTypeEntry {
  // The data type, its display name and its global send function.
  QnHost::TGUID ID;
  std::string Name;
  // The global send function (null for none).
  TQnGlobalSubmit SendFunction = nullptr;
};

// One entry of the type converter table: the converter class that turns InputID into OutputID.
struct TQnTypeConverterEntry {
  // The converter class that turns InputID into OutputID.
  QnHost::TGUID InputID;
  QnHost::TGUID OutputID;
  TQnFormatConverterClass ConverterClass;
};

// ---- The stream type table ----
// Both tables are filled at start-up (a unit start), before any pin exists, and only read
// afterwards, so they have no lock.

// The index of the data type's entry, added with no name and no send function when missing.
int FindOrAddStreamType(const QnHost::TGUID& ID);
// Gives the data type its display name (adding its entry when missing).
void RegisterStreamTypeName(const QnHost::TGUID& ID, const std::string& Name);
// Gives the data type its global send function (adding its entry when missing).
void RegisterGlobalSubmit(const QnHost::TGUID& ID, TQnGlobalSubmit SendFunction);
// The first entry with this ID, or null.
const TQnStreamTypeEntry* FindStreamType(const QnHost::TGUID& ID);
// Every entry, in the order registered.
const QnHost::TList<TQnStreamTypeEntry>& StreamTypeTable();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case digits.
std::string DataTypeText(const QnHost::TGUID& ID);
// DataTypeText, or empty for the null GUID: how stored link names carry a data type.
std::string DataTypeLinkText(const QnHost::TGUID& ID);
// "NIL ID" for the null GUID, the registered name when there is one, else the GUID text.
std::string DataTypeName(const QnHost::TGUID& ID);

// ---- The type converter table ----

// The index of the converter entry from InputID to OutputID, or -1.
int FindTypeConverter(const QnHost::TGUID& InputID, const QnHost::TGUID& OutputID);
// Registers the converter class from InputID to OutputID, replacing one registered before.
void RegisterTypeConverter(const QnHost::TGUID& InputID, const QnHost::TGUID& OutputID,
                           TQnFormatConverterClass ConverterClass);
// The converter class from InputID to OutputID, or null when none is registered.
TQnFormatConverterClass GetTypeConverterClass(const QnHost::TGUID& InputID,
                                              const QnHost::TGUID& OutputID);
// Every entry, in the order registered.
const QnHost::TList<TQnTypeConverterEntry>& TypeConverterTable();

// ---- Framework internals ----

// Empties both tables; the framework's end calls it.
void ClearDataTypeTables();
