/*
 * Makes converters from a class reference, ties their two pins together, and frees them through a
 * list that drops each one before destroying it.
 */
#include "pins/links/QnFormatConverter.h"

#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"

using namespace QnHost;

TQnFormatConverter::TQnFormatConverter() : TComponent(nullptr) {}

TQnFormatConverter* TQnFormatConverter::Create(TQnFormatConverterClass AClass) {
  TObject* Made = CreateByClass(AClass);
  if (auto* Converter = ObjectAs<TQnFormatConverter>(Made)) return Converter;
  // The object exists before its class can be checked, so a wrong one is freed here, ahead of the
  // throw.
  Free(Made);
  throw EConvertError(std::string(AClass->Name) + " is not a format converter class");
}

void TQnFormatConverter::BeforeDestruction() {
  FreeAndNil(FInputPin);
  FreeAndNil(FOutputPin);
  TComponent::BeforeDestruction();
}

void TQnFormatConverter::SetPins(TQnSinkPin* AInputPin, TQnSourcePin* AOutputPin) {
  FInputPin = AInputPin;
  FOutputPin = AOutputPin;
  AOutputPin->FunctionSources()->Add(AInputPin);
}

int TQnFormatConverterList::IndexOf(const TQnFormatConverter* AConverter) const {
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I] == AConverter) return I;
  return -1;
}

void TQnFormatConverterList::Delete(int Index) {
  // Out of the list before it is freed, so that nothing reached during its destruction finds it.
  TQnFormatConverter* Converter = FItems.Extract(Index);
  Free(Converter);
}

void TQnFormatConverterList::Clear() {
  // Goes from the last item and reads the count afresh each round, so three converters go as 2, 1,
  // 0 and no remaining item shifts.
  while (!FItems.Empty())
    Delete(FItems.Count() - 1);
}
