#include "pins/state/QnStatePin.h"

#include "pins/core/internal/QnDeliveryThreads.h"

#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/state/QnStateDispatcher.h"

using namespace QnHost;

namespace {
// The data type From would send to To in a state link, or null.
TGUID StateDataType(TQnBasicPin* From, TQnBasicPin* To, bool UseConverters) {
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID ID;
  From->FindStateDataType(To, Converter, ConverterClass, UseConverters, ID);
  return ID;
}
} // namespace

bool TQnStatePin::CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                               TQnFormatConverterClass& ConverterClass, bool UseConverters) {
  if (!OtherPin) return false;
  auto Section = ReadSection();
  // Pins on a form being designed never link to pins of a running form.
  if (!IsFormatConverterPin(this) && !IsFormatConverterPin(OtherPin) &&
      OtherPin->IsDesigning() != IsDesigning())
    return false;
  TGUID ID;
  if (ObjectAs<TQnSourcePin>(OtherPin))
    OtherPin->FindStateDataType(this, Converter, ConverterClass, UseConverters, ID);
  else
    FindStateDataType(OtherPin, Converter, ConverterClass, UseConverters, ID);
  return !ID.IsNull();
}

TGUID TQnStatePin::GetConnectionID(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  return IsConnectedTo(OtherPin) ? GetStateConnectionID(OtherPin) : GUID_NULL;
}

bool TQnStatePin::IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) {
  if (!OtherPin) return true;
  auto Section = ReadSection();
  if (ObjectAs<TQnStatePin>(OtherPin))
    return !StateDataType(this, OtherPin, UseConverters).IsNull() &&
           !StateDataType(OtherPin, this, UseConverters).IsNull();
  if (ObjectAs<TQnSinkPin>(OtherPin)) return !StateDataType(this, OtherPin, UseConverters).IsNull();
  if (ObjectAs<TQnSourcePin>(OtherPin))
    return !StateDataType(OtherPin, this, UseConverters).IsNull();
  return false;
}

void TQnStatePin::StateLinkJoined() {
  // No section of this pin while the members send: they take their own sections, and then ask
  // this pin. Announced before the link is read, which keeps the link while it sends.
  TQnDeliveryFrame Frame(StateSenderKey());
  if (TQnStateDispatcher* Link = FDispatcher) Link->SendStateTo(this);
}

int TQnStatePin::GetPinCount() {
  auto Section = ReadSection();
  return FDispatcher ? FDispatcher->GetPinCount() : 0;
}

TQnBasicPin* TQnStatePin::GetPin(int Index) {
  auto Section = ReadSection();
  return FDispatcher ? FDispatcher->GetPin(Index) : nullptr;
}

bool TQnStatePin::IsLinkedTo(const std::string& PinName) {
  auto Section = ReadSection();
  if (!FDispatcher) return false;
  for (int I = 0; I < FDispatcher->GetPinCount(); ++I)
    if (FDispatcher->GetPin(I)->GetFullName(true) == PinName) return true;
  return false;
}
