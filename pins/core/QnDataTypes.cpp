/*
 * Keeps a pin's own list of data types and two process-wide tables, each searched from the front
 * by GUID. The adding functions look an entry up first and update it where it stands, so repeated
 * registration makes no duplicates. A data type's name and send function share one entry, created
 * by whichever is registered first.
 */
#include "pins/core/QnDataTypes.h"

using namespace QnHost;

void TQnPinStreamType::AddType(const TGUID& ID, TQnSubmit SubmitFunction) {
  const int Index = IndexOfType(ID);
  // Updating in place keeps the type's rank: adding the first of three again leaves it at index 0,
  // still the least preferred.
  if (Index >= 0)
    Types[Index].SubmitFunction = SubmitFunction;
  else
    Types.Add({ID, SubmitFunction});
}

void TQnPinStreamType::RemoveType(const TGUID& ID) {
  const int Index = IndexOfType(ID);
  if (Index >= 0) Types.Delete(Index);
}

int TQnPinStreamType::IndexOfType(const TGUID& ID) const {
  for (int I = 0; I < Types.Count(); ++I)
    if (Types[I].ID == ID) return I;
  return -1;
}

namespace {
// Constant-initialised, so they exist before any start-up code runs and outlive the framework's
// end, which empties them.
constinit TList<TQnStreamTypeEntry> StreamTypes;
constinit TList<TQnTypeConverterEntry> TypeConverters;
} // namespace

int FindOrAddStreamType(const TGUID& ID) {
  TList<TQnStreamTypeEntry>& Table = StreamTypes;
  for (int I = 0; I < Table.Count(); ++I)
    if (Table[I].ID == ID) return I;
  return Table.Add({ID, std::string(), nullptr});
}

void RegisterStreamTypeName(const TGUID& ID, const std::string& Name) {
  StreamTypes[FindOrAddStreamType(ID)].Name = Name;
}

void RegisterGlobalSubmit(const TGUID& ID, TQnGlobalSubmit SendFunction) {
  StreamTypes[FindOrAddStreamType(ID)].SendFunction = SendFunction;
}

const TQnStreamTypeEntry* FindStreamType(const TGUID& ID) {
  for (const TQnStreamTypeEntry& Entry : StreamTypes)
    if (Entry.ID == ID) return &Entry;
  return nullptr;
}

std::string DataTypeText(const TGUID& ID) {
  return GUIDToString(ID);
}

std::string DataTypeLinkText(const TGUID& ID) {
  return ID.IsNull() ? std::string() : DataTypeText(ID);
}

std::string DataTypeName(const TGUID& ID) {
  if (ID.IsNull()) return "NIL ID";
  const TQnStreamTypeEntry* Entry = FindStreamType(ID);
  // An entry made by RegisterGlobalSubmit alone has an empty name, so finding one is not enough.
  if (Entry && !Entry->Name.empty()) return Entry->Name;
  return DataTypeText(ID);
}

// Direction counts: a converter registered from A to B is not found for B to A, which needs its
// own entry.
int FindTypeConverter(const TGUID& InputID, const TGUID& OutputID) {
  const TList<TQnTypeConverterEntry>& Table = TypeConverters;
  for (int I = 0; I < Table.Count(); ++I)
    if (Table[I].InputID == InputID && Table[I].OutputID == OutputID) return I;
  return -1;
}

void RegisterTypeConverter(const TGUID& InputID, const TGUID& OutputID,
                           TQnFormatConverterClass ConverterClass) {
  const int Index = FindTypeConverter(InputID, OutputID);
  if (Index >= 0)
    TypeConverters[Index] = {InputID, OutputID, ConverterClass};
  else
    TypeConverters.Add({InputID, OutputID, ConverterClass});
}

TQnFormatConverterClass GetTypeConverterClass(const TGUID& InputID, const TGUID& OutputID) {
  const int Index = FindTypeConverter(InputID, OutputID);
  return Index >= 0 ? TypeConverters[Index].ConverterClass : nullptr;
}

const TList<TQnStreamTypeEntry>& StreamTypeTable() {
  return StreamTypes;
}

const TList<TQnTypeConverterEntry>& TypeConverterTable() {
  return TypeConverters;
}

// Afterwards DataTypeName falls back to the GUID text and GetTypeConverterClass answers null until
// something is registered again.
void ClearDataTypeTables() {
  StreamTypes.Clear();
  TypeConverters.Clear();
}
