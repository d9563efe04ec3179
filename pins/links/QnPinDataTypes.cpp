/*
 * Describes a pin for messages: the data types it sends, those it accepts, their names as text,
 * and its kind. The type lists are built afresh from the pin's answers on each call.
 */
#include "pins/links/QnPinDataTypes.h"

#include "pins/links/QnPin.h"

#include <algorithm>

using namespace QnHost;

std::vector<TGUID> QnOfferedDataTypes(TQnBasicPin* APin) {
  std::vector<TGUID> Types;
  // Tested before TQnPin, its base class, which would match too and give the types without the
  // group's narrowing.
  if (auto* Stream = ObjectAs<TQnStreamPin>(APin)) {
    TQnPinStreamType Collected;
    Stream->CollectDownStreamTypes(&Collected, Stream);
    for (int I = 0; I < Collected.Count(); ++I)
      Types.push_back(Collected.GetID(I));
  } else if (auto* Pin = ObjectAs<TQnPin>(APin)) {
    Types = Pin->OwnDataTypes();
  }
  return Types;
}

std::vector<TGUID> QnAcceptedDataTypes(TQnBasicPin* APin) {
  std::vector<TGUID> Types;
  const TList<TQnStreamTypeEntry>& Table = StreamTypeTable();
  // An ID can stand in the table more than once; it is listed at its first accepted place.
  for (int I = 0; I < Table.Count(); ++I)
    if (std::find(Types.begin(), Types.end(), Table[I].ID) == Types.end() &&
        APin->AcceptsDataType(Table[I].ID))
      Types.push_back(Table[I].ID);
  return Types;
}

std::string QnDataTypeNames(const std::vector<TGUID>& Types) {
  if (Types.empty()) return "no data type";
  std::string Text;
  for (const TGUID& ID : Types)
    Text += (Text.empty() ? "" : ", ") + DataTypeName(ID);
  return Text;
}

const char* QnPinKindName(TQnBasicPin* APin) {
  // Comes first, so a placeholder is named as such whatever GetPinType answers.
  if (IsUnloadedPin(APin)) return "placeholder";
  switch (APin->GetPinType()) {
  case ptSource:
    return "source pin";
  case ptSink:
    return "sink pin";
  case ptState:
    return "state pin";
  default:
    return "pin";
  }
}
