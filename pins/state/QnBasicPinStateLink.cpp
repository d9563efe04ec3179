// The state-link members of the basic pin: joining, leaving and asking about the one state link
// a pin belongs to.
#include "pins/links/QnBasicPin.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinReferences.h"
#include "pins/state/QnStateDispatcher.h"
#include <atomic>

using namespace QnHost;

// A link is read from FDispatcher only inside a frame of the pin's state key: a link that frees
// itself (its last members leave on other threads) waits for such frames first.

TQnBasicPin* TQnBasicPin::GetNotifyAfterPin(TQnBasicPin* APin) {
  TQnDeliveryFrame LinkKept(StateSenderKey());
  auto Section = ReadSection();
  return FDispatcher ? FDispatcher->GetAfterPinOf(APin) : nullptr;
}

bool TQnBasicPin::IsStateConnected() {
  auto Section = ReadSection();
  return FDispatcher != nullptr;
}

bool TQnBasicPin::IsConnectedToState(TQnStateDispatcher* ADispatcher) {
  auto Section = ReadSection();
  return ADispatcher == FDispatcher;
}

bool TQnBasicPin::IsConnectedByStateTo(TQnBasicPin* OtherPin) {
  TQnDeliveryFrame LinkKept(StateSenderKey());
  auto Section = ReadSection();
  return FDispatcher && FDispatcher->IsConnectedTo(OtherPin);
}

bool TQnBasicPin::CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                                  bool UseConverters) {
  if (!NotifyAfterPin) return CanConnectTo(OtherPin, UseConverters);
  TQnDeliveryFrame LinkKept(StateSenderKey());
  TQnStateDispatcher* Link;
  {
    auto Section = ReadSection();
    Link = FDispatcher;
  }
  return Link && Link->CanConnectAfter(OtherPin, NotifyAfterPin, UseConverters);
}

void TQnBasicPin::Disconnect() {
  TQnDestroyGuard Destroying(PinDestroyLock());
  {
    // A link this pin leaves last goes as the frame ends, after the section.
    TQnDeliveryFrame LinkKept(StateSenderKey());
    auto Section = WriteSection();
    QnObservers::PinDisconnecting(this, FDispatcher);
    if (FDispatcher) FDispatcher->RemovePin(this);
    FDispatcher = nullptr;
  }
  QnObservers::PinChanged(this);
}

void TQnBasicPin::JoinStateByName(const std::string& Name) {
  TQnDeliveryFrame LinkKept(StateSenderKey());
  {
    auto Section = WriteSection();
    // A pin belongs to one link at most: the record a previous link kept would name the pin
    // after it is gone.
    if (FDispatcher && FDispatcher->Name() != Name) TQnBasicPin::Disconnect();
    TQnStateDispatcher::JoinByName(this, Name, IsDesigning());
  }
  // Without this pin's section: sending asks the other members, and a member that joins at the
  // same time holds its own section while it asks this pin.
  StateLinkJoined();
}

bool TQnBasicPin::HasStateToStore() {
  auto Section = ReadSection();
  return FDispatcher && !HasStateConverter();
}

int32_t TQnBasicPin::GetConnectedDispatcherCount() {
  auto Section = ReadSection();
  return FDispatcher ? 1 : 0;
}

TQnStateDispatcher* TQnBasicPin::GetConnectedDispatcher(int) {
  auto Section = ReadSection();
  return FDispatcher;
}

bool TQnBasicPin::CheckConnectState(TQnStateDispatcher* ADispatcher, TQnFormatConverter*& Converter,
                                    TQnFormatConverterClass& ConverterClass, bool UseConverters) {
  if (!ADispatcher) return false;
  auto Section = ReadSection();
  if (ADispatcher == FDispatcher) return true;
  for (int I = 0; I < ADispatcher->GetPinCount(); ++I)
    if (!CheckConnect(ADispatcher->GetPin(I), Converter, ConverterClass, UseConverters))
      return false;
  return true;
}

bool TQnBasicPin::ConnectToStateAfter(TQnStateDispatcher* ADispatcher,
                                      TQnBasicPin* NotifyAfterPin) {
  auto Section = WriteSection();
  if (ADispatcher == FDispatcher) return false;
  if (FDispatcher) Disconnect();
  if (!ADispatcher || !CanConnectToState(ADispatcher)) return false;
  ADispatcher->AddPinAfter(this, this, NotifyAfterPin);
  FDispatcher = ADispatcher;
  StateLinkJoined();
  QnObservers::PinConnected(this, ADispatcher);
  return true;
}

bool TQnBasicPin::ConnectByStateAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  if (!CheckConnect(OtherPin, Converter, ConverterClass, true)) return false;
  const bool NeedsConverter = Converter || ConverterClass;

  // OtherPin is a sink that takes none of this pin's types: a converter of the link feeds it.
  auto JoinThroughConverter = [&](TQnStateDispatcher* Link) {
    auto* Sink = static_cast<TQnSinkPin*>(OtherPin);
    TQnFormatConverter* C = Converter;
    if (ConverterClass) {
      C = TQnFormatConverter::Create(ConverterClass);
      Link->FFormatConverters.Add(C);
    }
    C->OutputPin()->ConnectAfter(Sink, NotifyAfterPin);
    TQnSinkPin* Input = C->InputPin();
    Input->FDispatcher = Link;
    Link->AddPin(Input, Sink);
    Input->FConnectionSourcePin = this;
    QnNoteReference(this, Input);
    QnNoteReference(this, Sink);
    Sink->FRealSourcePin = this;
    Sink->FIntRealSourcePin = this;
    Sink->FDispatcher = Link;
  };

  auto Section = WriteSection();
  if (TQnStateDispatcher* Link = FDispatcher) {
    bool Result = true;
    if (NeedsConverter)
      JoinThroughConverter(Link);
    else
      Result = OtherPin->ConnectToState(Link);
    StateLinkJoined();
    QnObservers::PinChanged(this);
    return Result;
  }
  if (TQnStateDispatcher* Link = OtherPin->GetConnectedDispatcher(0)) {
    const bool Result = ConnectToState(Link);
    StateLinkJoined();
    QnObservers::PinChanged(this);
    return Result;
  }
  TQnStateDispatcher* Link = CreateStateDispatcher(GetRoot());
  FDispatcher = Link;
  Link->AddPin(this, this);
  if (NeedsConverter) {
    JoinThroughConverter(Link);
  } else {
    OtherPin->FDispatcher = Link;
    Link->AddPin(OtherPin, OtherPin);
  }
  QnObservers::AfterCreateDispatcher(Link);
  StateLinkJoined();
  QnObservers::PinConnected(OtherPin, Link);
  QnObservers::PinConnected(this, Link);
  QnObservers::PinChanged(OtherPin);
  QnObservers::PinChanged(this);
  return true;
}

TQnStateDispatcher* TQnBasicPin::CreateStateDispatcher(TComponent* Root) {
  return New<TQnStateDispatcher>(Root);
}

TQnStateDispatcher* TQnBasicPin::CreateNamedStateDispatcher(const std::string& Name,
                                                            bool DesignTime) {
  return New<TQnStateDispatcher>(Name, DesignTime);
}

bool TQnBasicPin::CanConnectToState(TQnStateDispatcher* ADispatcher) {
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  return CheckConnectState(ADispatcher, Converter, ConverterClass, true);
}
