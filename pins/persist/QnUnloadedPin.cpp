#include "pins/persist/internal/QnUnloadedPin.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinReferences.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnLinkValues.h"
#include "pins/persist/internal/QnLoadSession.h"
#include "pins/persist/internal/QnPinLookup.h"

#include <vector>

using namespace QnHost;

TQnUnloadedPin::TQnUnloadedPin(TComponent* ARoot, TQnPinType AType,
                               const std::string& APinIdentName, const std::string& APinDisplayName,
                               const std::string& ACreatedFrom)
    : FDisplayName(APinDisplayName), FIdentName(APinIdentName), FType(AType),
      FCreatedFrom(ACreatedFrom) {
  if (ARoot) {
    FDesignTime = ARoot->IsDesigning();
    if (ARoot->Name() == GetRootName()) FRoot = ARoot;
  }
}

void TQnUnloadedPin::AfterConstruction() {
  TQnBasicPin::AfterConstruction();
  {
    TQnCriticalSectionGuard Registry(QnRegistrySection());
    if (TQnBasicPinList* Placeholders = QnPlaceholderList()) Placeholders->Add(this);
  }
  TQnLoadSession::PlaceholderMade(this);
}

void TQnUnloadedPin::BeforeDestruction() {
  {
    auto Section = WriteSection();
    FInRemove = true;
  }
  {
    TQnCriticalSectionGuard Registry(QnRegistrySection());
    if (TQnBasicPinList* Placeholders = QnPlaceholderList()) Placeholders->Extract(this);
  }
  TQnBasicPin::BeforeDestruction();
}

void TQnUnloadedPin::PinDestroying(TQnBasicPin* APin) {
  auto Section = WriteSection();
  while (PQnPinEntry Record = FConnectedPins.GetItemByPin(APin))
    FConnectedPins.Remove(Record);
  // A recorded after-pin that goes is dropped too, so that no link is handed over with it.
  for (PQnPinEntry Record : FConnectedPins.RecordsAfter(APin))
    FConnectedPins.SetNotifyAfterPin(Record, nullptr);
}

void TQnUnloadedPin::ReplacePin(TQnBasicPin* OldPin, TQnBasicPin* NewPin) {
  auto Section = WriteSection();
  for (PQnPinEntry Record : FConnectedPins.RecordsAfter(OldPin))
    FConnectedPins.SetNotifyAfterPin(Record, NewPin);
  // A link handed over to NewPin is recorded with it already and stays the only one; a link
  // that NewPin refused is not moved to it (it goes with OldPin), as a loaded pin would refuse it.
  if (FConnectedPins.GetItemByPin(NewPin))
    while (PQnPinEntry Record = FConnectedPins.GetItemByPin(OldPin))
      FConnectedPins.Remove(Record);
}

void TQnUnloadedPin::UnlinkPin(TQnBasicPin* APin, bool) {
  auto Section = WriteSection();
  while (PQnPinEntry Record = FConnectedPins.GetItemByPin(APin))
    FConnectedPins.Remove(Record);
}

void TQnUnloadedPin::LinkPin(TQnBasicPin* APin, TQnBasicPin* NotifyAfterPin) {
  if (!APin) return;
  auto Section = WriteSection();
  if (FConnectedPins.GetItemByPin(APin)) return;
  PQnPinEntry Record = FConnectedPins.Add(APin, NotifyAfterPin);
  Record->ConnectionPin = APin;
  QnNoteReference(this, APin);
  QnNoteReference(this, NotifyAfterPin);
}

void TQnUnloadedPin::ReleaseIfUnused() {
  {
    auto Section = WriteSection();
    if (FInRemove || FInEditor || FOwnedByList || FConnectedPins.Count() > 0) return;
    FInRemove = true;
  }
  // Freeing takes the placeholder out of the placeholder list.
  Free(this);
}

std::string TQnUnloadedPin::GetName() {
  const auto Dot = FDisplayName.rfind('.');
  return Dot == std::string::npos ? FDisplayName : FDisplayName.substr(Dot + 1);
}

std::string TQnUnloadedPin::GetFullName(bool IncludeRootForm) {
  return IncludeRootForm ? FDisplayName : WithoutRootPart(FDisplayName);
}

std::string TQnUnloadedPin::GetFullIdentName(bool IncludeRootForm) {
  return IncludeRootForm ? FIdentName : WithoutRootPart(FIdentName);
}

bool TQnUnloadedPin::IsConnected() {
  auto Section = ReadSection();
  return FConnectedPins.Count() > 0;
}

bool TQnUnloadedPin::IsConnectedTo(TQnBasicPin* APin) {
  auto Section = ReadSection();
  return APin && FConnectedPins.GetItemByPin(APin);
}

TQnBasicPin* TQnUnloadedPin::GetNotifyAfterPin(TQnBasicPin* APin) {
  {
    auto Section = ReadSection();
    if (const PQnPinEntry Record = APin ? FConnectedPins.GetItemByPin(APin) : nullptr)
      return Record->NotifyAfterPin;
  }
  return TQnBasicPin::GetNotifyAfterPin(APin);
}

bool TQnUnloadedPin::CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*&,
                                  TQnFormatConverterClass&, bool) {
  return !OtherPin || FType == ptState || OtherPin->GetPinType() != FType;
}

bool TQnUnloadedPin::ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
  if (!OtherPin) return true;
  if (!CanConnectTo(OtherPin, true)) return false;
  {
    auto Section = WriteSection();
    if (FConnectedPins.GetItemByPin(OtherPin)) return true;
  }
  LetGoOfOtherSources(OtherPin);
  LinkPin(OtherPin, NotifyAfterPin);
  if (auto* Source = ObjectAs<TQnSourcePin>(OtherPin)) {
    Source->LinkPin(this, NotifyAfterPin);
  } else if (auto* Sink = ObjectAs<TQnSinkPin>(OtherPin)) {
    Sink->Disconnect();
    auto SinkSection = Sink->WriteSection();
    Sink->FRealSourcePin = this;
    Sink->FIntRealSourcePin = this;
  } else if (auto* Other = ObjectAs<TQnUnloadedPin>(OtherPin)) {
    // Both placeholders record the link, so that neither goes while the other needs it and
    // whichever pin comes first takes the link over.
    Other->LetGoOfOtherSources(this);
    Other->LinkPin(this, NotifyAfterPin);
  }
  return true;
}

void TQnUnloadedPin::LetGoOfOtherSources(TQnBasicPin* Source) {
  if (FType != ptSink || Source->GetPinType() != ptSource) return;
  std::vector<TQnBasicPin*> Others;
  {
    auto Section = ReadSection();
    for (int I = 0; I < FConnectedPins.Count(); ++I)
      if (TQnBasicPin* Pin = FConnectedPins[I]->RealPin;
          Pin != Source && Pin->GetPinType() == ptSource)
        Others.push_back(Pin);
  }
  for (TQnBasicPin* Other : Others) {
    // A failed read links them again as they were: a real source from what it stored, a link
    // between two placeholders from the one that a pin list holds, which stays.
    TQnLoadSession::Touch(Other);
    if (auto* Holder = ObjectAs<TQnUnloadedPin>(Other)) {
      if (Holder->OwnedByList())
        TQnLoadSession::PlaceholderLinkMoved(Holder, this);
      else
        TQnLoadSession::PlaceholderLinkMoved(this, Holder);
    }
    Other->UnlinkPin(this, false);
    UnlinkPin(Other, false);
    Other->ReleaseIfUnused();
  }
}

void TQnUnloadedPin::Disconnect() {
  {
    auto Section = WriteSection();
    FConnectedPins.Clear();
  }
  TQnBasicPin::Disconnect();
}

bool TQnUnloadedPin::IsDesigning() {
  return FDesignTime && !QnNeverDesigning();
}

bool TQnUnloadedPin::Claim() {
  auto Section = WriteSection();
  if (FInRemove) return false;
  FInRemove = true;
  return true;
}

void TQnUnloadedPin::PopulatePinAndDestroy(TQnBasicPin* APin) {
  if (!APin || APin == this || !Claim()) return;
  std::vector<TQnBasicPin*> Linked;
  {
    auto Section = ReadSection();
    for (int I = 0; I < FConnectedPins.Count(); ++I)
      Linked.push_back(FConnectedPins[I]->RealPin);
  }
  try {
    // In the order the links were made, so that a source keeps the order of its sinks. Each
    // linked pin is asked for again: handing one link over may drop others.
    for (TQnBasicPin* Pin : Linked) {
      TQnBasicPin* After;
      {
        auto Section = ReadSection();
        PQnPinEntry Record = FConnectedPins.GetItemByPin(Pin);
        if (!Record) continue;
        After = Record->NotifyAfterPin;
      }
      TQnLoadSession::Touch(Pin);
      if (auto* Holder = ObjectAs<TQnUnloadedPin>(Pin))
        TQnLoadSession::PlaceholderLinkMoved(Holder, this);
      // Stored after-pins are applied as when they are read: a source takes the position given.
      if (auto* Source = ObjectAs<TQnSourcePin>(APin))
        Source->ConnectSinkAfter(Pin, After);
      else
        APin->ConnectAfter(Pin, After);
    }
    std::string StateLink;
    {
      auto Section = ReadSection();
      StateLink = FPendingStateLink;
    }
    if (!StateLink.empty()) JoinStoredState(APin, StateLink);
  } catch (...) {
    auto Section = WriteSection();
    FInRemove = false;
    throw;
  }
  // The pins that may name the placeholder name APin from now on, and are told when it goes.
  ForEachReferringPin(this, APin, [this, APin](TQnBasicPin* Pin) {
    QnNoteReference(Pin, APin);
    Pin->ReplacePin(this, APin);
  });
  Free(this);
}

void TQnUnloadedPin::SetInEditor(bool Value) {
  {
    auto Section = WriteSection();
    FInEditor = Value;
  }
  if (!Value) ReleaseIfUnused();
}

void TQnUnloadedPin::SetOwnedByList(bool Value) {
  {
    auto Section = WriteSection();
    FOwnedByList = Value;
  }
  if (!Value) ReleaseIfUnused();
}

bool TQnUnloadedPin::OwnedByList() {
  auto Section = ReadSection();
  return FOwnedByList;
}

void TQnUnloadedPin::SetPendingStateLink(const std::string& Name) {
  auto Section = WriteSection();
  FPendingStateLink = Name;
}

std::string TQnUnloadedPin::PendingStateLink() {
  auto Section = ReadSection();
  return FPendingStateLink;
}

bool TQnUnloadedPin::HasStateToStore() {
  return !PendingStateLink().empty();
}

std::vector<std::pair<TQnBasicPin*, TQnBasicPin*>> TQnUnloadedPin::RecordedLinks() {
  auto Section = ReadSection();
  std::vector<std::pair<TQnBasicPin*, TQnBasicPin*>> Links;
  for (int I = 0; I < FConnectedPins.Count(); ++I)
    Links.emplace_back(FConnectedPins[I]->RealPin, FConnectedPins[I]->NotifyAfterPin);
  return Links;
}

void TQnUnloadedPin::OrderLinksAsStored(const std::vector<TQnBasicPin*>& Stored) {
  auto Section = WriteSection();
  int Next = 0;
  for (TQnBasicPin* Linked : Stored)
    if (const int At = FConnectedPins.IndexOfPin(Linked); At >= Next)
      FConnectedPins.Move(At, Next++);
}
