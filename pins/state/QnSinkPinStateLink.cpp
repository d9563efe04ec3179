// The state-link members of the sink pin: joining a state link, the value it receives on joining,
// and the names and data types it takes from the link.
#include "pins/links/QnSinkPin.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/state/QnStateDispatcher.h"

#include "host/system/internal/ScopeExit.h"

#include <optional>

using namespace QnHost;

bool TQnSinkPin::CheckConnectState(TQnStateDispatcher* ADispatcher, TQnFormatConverter*& Converter,
                                   TQnFormatConverterClass& ConverterClass, bool UseConverters) {
  if (!ADispatcher) return false;
  if (IsConnectedToState(ADispatcher)) return true;
  // Other sinks of the link are not compared with.
  for (int I = 0; I < ADispatcher->GetPinCount(); ++I) {
    TQnBasicPin* Member = ADispatcher->GetPin(I);
    if (!ObjectAs<TQnSinkPin>(Member) &&
        !CheckConnect(Member, Converter, ConverterClass, UseConverters))
      return false;
  }
  return true;
}

bool TQnSinkPin::ConnectToState(TQnStateDispatcher* ADispatcher) {
  auto Section = WriteSection();
  return ConnectToStateAfter(ADispatcher, nullptr);
}

bool TQnSinkPin::ConnectToStateAfter(TQnStateDispatcher* ADispatcher, TQnBasicPin* NotifyAfterPin) {
  auto Section = WriteSection();
  if (ADispatcher == FDispatcher) return false;
  if (FDispatcher) Disconnect();
  if (!ADispatcher) return false;
  // A sink in a state link has no source link of its own.
  DisconnectStreamLinks();
  bool Result = false;
  if (!FInConnect) {
    // The first member that can take the sink in does so, directly or through a converter.
    FInConnect = true;
    TScopeExit Asked([this] { FInConnect = false; });
    for (int I = 0; I < ADispatcher->GetPinCount() && !Result; ++I)
      Result = ADispatcher->GetPin(I)->ConnectByStateAfter(this, NotifyAfterPin);
  } else {
    // A member calling back while it takes the sink in.
    Result = TQnStreamPin::ConnectToStateAfter(ADispatcher, NotifyAfterPin);
  }
  StateLinkJoined();
  if (Result) QnObservers::PinConnected(this, ADispatcher);
  return Result;
}

void TQnSinkPin::StateLinkJoined() {
  // No section of this sink while the members send: they take their own sections, and then ask
  // this sink. Announced before the link is read, which keeps the link while it sends.
  TQnDeliveryFrame Frame(StateSenderKey());
  if (TQnStateDispatcher* Link = FDispatcher) Link->SendStateTo(this);
}

TGUID TQnSinkPin::GetDownStreamID() {
  TQnBasicPin* Source;
  TQnBasicPin* Sender;
  TQnStateDispatcher* Link;
  {
    auto Section = ReadSection();
    Source = FRealSourcePin;
    Sender = FConnectionSourcePin;
    Link = FDispatcher;
  }
  if (Source) return Source->GetConnectionID(this);
  TGUID ID;
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  if (Link && Link->GetPinCount() >= 2)
    for (int I = 0; I < Link->GetPinCount(); ++I)
      if (TQnBasicPin* Member = Link->GetPin(I); IsStatePin(Member)) {
        Member->FindStateDataType(this, Converter, ConverterClass, true, ID);
        break;
      }
  if (ID.IsNull() && Sender) Sender->FindStateDataType(this, Converter, ConverterClass, true, ID);
  return ID;
}

std::string TQnSinkPin::StateLinkName() {
  TQnStateDispatcher* Link = GetConnectedDispatcher(0);
  if (!Link || Link->GetPinCount() < 2) return {};
  TQnBasicPin* Other = Link->GetPin(0) == this ? Link->GetPin(1) : Link->GetPin(0);
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID ID;
  FindStateDataType(Other, Converter, ConverterClass, true, ID);
  return DataTypeLinkText(ID);
}
