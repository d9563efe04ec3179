#include "stdtypes/QnStdTypesUnit.h"

#include "host/system/internal/Units.h"
#include "pins/core/QnDataTypes.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdConverters.h"
#include "stdtypes/QnStdStreams.h"

#include <mutex>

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

void RegisterStandardTypes() {
  for (const TNamedType& Type : NamedTypes)
    RegisterStreamTypeName(Type.ID, Type.Name);
  RegisterGlobalSubmit(IQnDataStream::IID, SendToDataStream);
  for (const TConverterEntry& Entry : Converters)
    RegisterTypeConverter(Entry.InputID, Entry.OutputID, Entry.ConverterClass);
}

} // namespace

void StartQnStdTypesUnit() {
  StartQnPinsUnit();
  static std::once_flag Started;
  // The registrations are never undone here: the framework's end empties both tables.
  RunUnitStart(Started, RegisterStandardTypes, nullptr);
}
