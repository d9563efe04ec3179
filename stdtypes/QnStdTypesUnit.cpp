#include "stdtypes/QnStdTypesUnit.h"

#include "host/system/internal/Units.h"
#include "pins/core/QnDataTypes.h"
#include "pins/links/QnDeliveryTrace.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdConverters.h"
#include "stdtypes/QnStdOperations.h"
#include "stdtypes/QnStdStreams.h"

#include <charconv>
#include <mutex>
#include <string>
#include <type_traits>

using namespace QnHost;

namespace {

struct TNamedType {
  TGUID ID;
  const char* Name;
};

// In the order of the stream type table; the names are the ones the framework shows.
constexpr TNamedType NamedTypes[] = {
    {IQnIntegerStream::IID, "32 bit Integer single"},
    {IQnInt64Stream::IID, "64 bit Integer single"},
    {IQnFloatStream::IID, "Float single"},
    {IQnRealStream::IID, "Real single"},
    {QnRealComplexDataType, "Real Complex single"},
    {IQnBoolStream::IID, "Boolean single"},
    {QnCharacterDataType, "Character single"},
    {QnStringDataType, "Sting"},
    {IQnIntRangedStream::IID, "Ranged 32 bit Integer single"},
    {IQnInt64RangedStream::IID, "Ranged 64 bit Integer single"},
    {IQnRealRangedStream::IID, "Ranged Real single"},
    {QnDateTimeDataType, "Date/Time"},
};

struct TConverterEntry {
  TGUID InputID;
  TGUID OutputID;
  TQnFormatConverterClass ConverterClass;
};

// Negotiation tries the converters from the last registered to the first, so the order decides
// which converter a sink that accepts several output types gets.
const TConverterEntry Converters[] = {
    {IQnIntegerStream::IID, IQnFloatStream::IID, &TQnIntToFloatFormatConverter::ClassInfo},
    {IQnIntegerStream::IID, IQnRealStream::IID, &TQnIntToRealFormatConverter::ClassInfo},
    {IQnInt64Stream::IID, IQnFloatStream::IID, &TQnInt64ToFloatFormatConverter::ClassInfo},
    {IQnInt64Stream::IID, IQnRealStream::IID, &TQnInt64ToRealFormatConverter::ClassInfo},
    {IQnFloatStream::IID, IQnRealStream::IID, &TQnFloatToRealFormatConverter::ClassInfo},
    {IQnIntRangedStream::IID, IQnRealRangedStream::IID,
     &TQnIntToRealRangedFormatConverter::ClassInfo},
    {IQnInt64RangedStream::IID, IQnRealRangedStream::IID,
     &TQnInt64ToRealRangedFormatConverter::ClassInfo},
};

// The value of a supplied operation as a traced delivery shows it; empty for another operation.
template <class TOperation> std::string TracedValue(IQnNotifyOperation* Operation) {
  const auto* Supplied = OperationAs<TOperation>(Operation);
  if (!Supplied) return {};
  if constexpr (std::is_same_v<typename TOperation::TValueType, bool>) {
    return Supplied->Value ? "True" : "False";
  } else {
    char Text[32];
    const auto End = std::to_chars(Text, Text + sizeof Text, Supplied->Value).ptr;
    return std::string(Text, End);
  }
}

void RegisterStandardTypes() {
  for (const TNamedType& Type : NamedTypes)
    RegisterStreamTypeName(Type.ID, Type.Name);
  RegisterGlobalSubmit(IQnDataStream::IID, SendToDataStream);
  for (const TConverterEntry& Entry : Converters)
    RegisterTypeConverter(Entry.InputID, Entry.OutputID, Entry.ConverterClass);
  QnRegisterValueRenderer(IQnIntegerStream::IID, TracedValue<TQnSuppliedIntegerOperation>);
  QnRegisterValueRenderer(IQnInt64Stream::IID, TracedValue<TQnSuppliedInt64Operation>);
  QnRegisterValueRenderer(IQnFloatStream::IID, TracedValue<TQnSuppliedSingleOperation>);
  QnRegisterValueRenderer(IQnRealStream::IID, TracedValue<TQnSuppliedRealOperation>);
  QnRegisterValueRenderer(IQnBoolStream::IID, TracedValue<TQnSuppliedBoolOperation>);
}

} // namespace

void StartQnStdTypesUnit() {
  StartQnPinsUnit();
  static std::once_flag Started;
  // The registrations are never undone here: the framework's end empties both tables.
  RunUnitStart(Started, RegisterStandardTypes, nullptr);
}
