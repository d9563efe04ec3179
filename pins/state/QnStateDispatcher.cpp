#include "pins/state/QnStateDispatcher.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnBasicPin.h"
#include "pins/links/QnPin.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinRegistry.h"


using namespace QnHost;

namespace {
// The link of that name in a registry; under the registry section.
TQnStateDispatcher* FindInRegistry(const TQnStateLinkRegistry* Registry, const std::string& Name) {
  return Registry ? Registry->Find(Name) : nullptr;
}

// The first free name of a form; under the registry section.
std::string UniqueNameIn(TQnStateLinkRegistry* Registry, const std::string& FormName) {
  const std::string Prefix = FormName + "Link";
  return Registry ? Registry->FirstFreeName(Prefix) : Prefix + "1";
}

bool IsDesignedForm(TComponent* OwnerForm) {
  return OwnerForm && OwnerForm->IsDesigning();
}
} // namespace

TQnStateDispatcher::TQnStateDispatcher(TComponent* OwnerForm) {
  const bool DesignTime = IsDesignedForm(OwnerForm);
  auto Section = WriteSection();
  // The name is chosen and taken in one step, so that two links made at once on two threads
  // never share it.
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  TQnStateLinkRegistry* Links = QnStateLinkRegistry(DesignTime);
  FName = UniqueNameIn(Links, OwnerForm ? OwnerForm->Name() : std::string());
  if (Links) Links->Add(this, FName);
}

TQnStateDispatcher::TQnStateDispatcher(const std::string& Name, bool DesignTime) {
  auto Section = WriteSection();
  FName = Name;
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  if (TQnStateLinkRegistry* Links = QnStateLinkRegistry(DesignTime)) Links->Add(this, FName);
}

TQnStateDispatcher::~TQnStateDispatcher() {
  // The registry section before the link's own: a join by name holds the registry section while
  // it takes the link's.
  Unregister();
  auto Section = WriteSection();
  FFormatConverters.Clear();
}

void TQnStateDispatcher::Unregister() {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  for (bool DesignTime : {true, false})
    if (TQnStateLinkRegistry* Links = QnStateLinkRegistry(DesignTime)) Links->Remove(this, FName);
}

void TQnStateDispatcher::BeforeDestruction() {
  QnObservers::BeforeDestroyDispatcher(this, false);
  TQnPinObject::BeforeDestruction();
}

TQnStateDispatcher* TQnStateDispatcher::GetByName(const std::string& Name, bool DesignTime) {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return FindInRegistry(QnStateLinkRegistry(DesignTime), Name);
}

TQnStateDispatcher* TQnStateDispatcher::GetByNameCreate(TQnBasicPin* APin, const std::string& Name,
                                                        bool DesignTime) {
  // Found or made in one step, so that two threads asking for one new name get one link.
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  if (TQnStateDispatcher* Link = GetByName(Name, DesignTime)) return Link;
  return APin->CreateNamedStateDispatcher(Name, DesignTime);
}

TQnStateDispatcher* TQnStateDispatcher::JoinByName(TQnBasicPin* APin, const std::string& Name,
                                                   bool DesignTime) {
  // Inside the registry section: a link that just lost its last member is taken out of the
  // registry only inside it, after it checked that it is still empty.
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  TQnStateDispatcher* Link = GetByNameCreate(APin, Name, DesignTime);
  APin->FDispatcher = Link;
  Link->AddPin(APin, APin);
  return Link;
}

std::string TQnStateDispatcher::GetUniqueName(TComponent* OwnerForm) {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return UniqueNameIn(QnStateLinkRegistry(IsDesignedForm(OwnerForm)),
                      OwnerForm ? OwnerForm->Name() : std::string());
}

bool TQnStateDispatcher::IsUniqueName(const std::string& Name, bool DesignTime) {
  return !GetByName(Name, DesignTime);
}

std::string TQnStateDispatcher::Name() const {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return FName;
}

void TQnStateDispatcher::SetName(const std::string& Value) {
  // Under the registry section, which every look-up by name holds while it compares names.
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  for (bool DesignTime : {true, false})
    if (TQnStateLinkRegistry* Links = QnStateLinkRegistry(DesignTime))
      Links->Rename(this, FName, Value);
  FName = Value;
}

void TQnStateDispatcher::PinDestroying(TQnBasicPin* APin) {
  auto Section = WriteSection();
  DropAfterPin(APin);
}

void TQnStateDispatcher::DropAfterPin(TQnBasicPin* APin) {
  for (int I = 0; I < FPins.Count(); ++I)
    if (FPins[I].AfterPin == APin) FPins[I].AfterPin = nullptr;
}

void TQnStateDispatcher::SetAfterPinByName(TQnBasicPin* APin, const std::string& AfterPinName) {
  auto Section = WriteSection();
  for (const TQnDispatcherPinStorage& Named : FPins)
    if (Named.RealPin->GetFullName(false) == AfterPinName ||
        Named.RealPin->GetFullName(true) == AfterPinName) {
      if (TQnDispatcherPinStorage* Record = FindRecord(APin)) Record->AfterPin = Named.RealPin;
      return;
    }
}

std::string TQnStateDispatcher::GetAfterPinDisplayName(TQnPin* APin) {
  auto Section = ReadSection();
  const TQnDispatcherPinStorage* Record = FindRecord(APin);
  return Record && Record->AfterPin ? Record->AfterPin->GetFullName(true) : std::string();
}

int TQnStateDispatcher::GetPinCount() {
  auto Section = ReadSection();
  return FPins.Count();
}

TQnBasicPin* TQnStateDispatcher::GetPin(int Index) {
  auto Section = ReadSection();
  return FPins[Index].RealPin;
}

TQnBasicPin* TQnStateDispatcher::GetConnectionPin(int Index) {
  auto Section = ReadSection();
  return FPins[Index].DConnectionPin;
}

TQnBasicPin* TQnStateDispatcher::GetAfterPin(int Index) {
  auto Section = ReadSection();
  return FPins[Index].AfterPin;
}

void TQnStateDispatcher::AddPin(TQnBasicPin* AConnectionPin, TQnBasicPin* ARealPin) {
  AddPinAfter(AConnectionPin, ARealPin, nullptr);
}

void TQnStateDispatcher::AddPinAfter(TQnBasicPin* AConnectionPin, TQnBasicPin* ARealPin,
                                     TQnBasicPin* NotifyAfterPin) {
  {
    auto Section = WriteSection();
    if (FindRecord(AConnectionPin)) return;
    // Only a member can be an after-pin, so that no record keeps naming a pin that is gone.
    if (NotifyAfterPin && !FindRecord(NotifyAfterPin)) NotifyAfterPin = nullptr;
    FPins.Add({AConnectionPin, ARealPin, NotifyAfterPin});
  }
  QnObservers::DispatcherChanged(this);
}

void TQnStateDispatcher::RemovePin(TQnBasicPin* APin) {
  TQnBasicPin* Released[4] = {};
  // The keys of the released pins' fan-outs, taken while the pins are sure to live.
  const void* Keys[4] = {};
  bool Empty = false;
  {
    // The registry section first, as a join by name takes it: the leave that takes the last
    // record also takes the link out of the registry, so that no join finds it in between.
    TQnCriticalSectionGuard Registry(QnRegistrySection());
    auto Section = WriteSection();
    TQnBasicPin* After = nullptr;
    for (int I = 0; I < FPins.Count(); ++I)
      if (FPins[I].RealPin == APin) {
        After = FPins[I].AfterPin;
        ReleaseRecord(I, &Released[0]);
        // The pin is no member any more, so it is nobody's after-pin either.
        DropAfterPin(APin);
        break;
      }
    for (int I = 0; I < FPins.Count(); ++I)
      if (FPins[I].AfterPin == After) {
        FPins[I].AfterPin = nullptr;
        break;
      }
    // A link of one member links nothing: that member is released too.
    if (FPins.Count() == 1) ReleaseRecord(0, &Released[2]);
    QnObservers::DispatcherChanged(this);
    // Only the call that takes the last record frees the link: another member's leave may find
    // its record already gone.
    Empty = (Released[0] || Released[2]) && FPins.Empty();
    if (Empty) Unregister();
    for (int I = 0; I < 4; ++I)
      Keys[I] = Released[I] ? Released[I]->StateSenderKey() : nullptr;
  }
  // Without the link's section, which the calls waited for may need. No call into the pin that
  // left runs on another thread from here on. The last member, let go with it, is not touched
  // once the section is gone: its own leave or destruction may be under way on another thread.
  for (TQnBasicPin* Pin : {Released[0], Released[1]})
    if (Pin) WaitForCalls(nullptr, Pin, Released);
  if (!Empty) return;
  // Fan-outs of the released pins still read the link: those of other threads end first, and
  // the link goes when those of this thread end. The caller must not touch the link any more.
  for (const void* Key : Keys)
    if (Key) WaitForCalls(Key, nullptr, Released);
  QnWaitForCalls(this, nullptr);
  QnWhenCallsEnd(
      {this, Keys[0], Keys[1], Keys[2], Keys[3]}, nullptr,
      [](void* Link) { Free(static_cast<TQnStateDispatcher*>(Link)); }, this);
}

void TQnStateDispatcher::WaitForCalls(const void* ASender, TQnBasicPin* AReceiver,
                                      TQnBasicPin* const (&AReleased)[4]) {
  auto LocksOf = [](TQnBasicPin* Pin, int Which) -> ::TQnLockState* {
    if (!Pin) return nullptr;
    if (Which == 0) return Pin->LockState();
    return Pin->SectionSlaveLock() ? QnLockStateOf(Pin->SectionSlaveLock()->Instance()) : nullptr;
  };
  // Only the pins of the member that left: the caller holds them.
  QnWaitForCallsReleasing(ASender, AReceiver,
                          {LocksOf(AReleased[0], 0), LocksOf(AReleased[0], 1),
                           LocksOf(AReleased[1], 0), LocksOf(AReleased[1], 1)});
}

void TQnStateDispatcher::ReleaseRecord(int Index, TQnBasicPin** AReleased) {
  const TQnDispatcherPinStorage Record = FPins.Extract(Index);
  Record.RealPin->FDispatcher = nullptr;
  Record.DConnectionPin->FDispatcher = nullptr;
  AReleased[0] = Record.RealPin;
  AReleased[1] = Record.DConnectionPin != Record.RealPin ? Record.DConnectionPin : nullptr;
}

void TQnStateDispatcher::DisconnectAll() {
  for (;;) {
    TQnBasicPin* First;
    int Count;
    {
      auto Section = ReadSection();
      Count = FPins.Count();
      if (Count == 0) return;
      First = FPins[0].RealPin;
    }
    // No section of the link is held while the member leaves, since leaving takes the member's
    // own sections before the link's.
    First->Disconnect();
    // With one or two members that was the last: the link has dissolved and freed itself.
    if (Count <= 2) return;
    // A member that did not leave would be asked again for ever.
    if (GetPinCount() >= Count) return;
  }
}

bool TQnStateDispatcher::CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin, bool) {
  if (!NotifyAfterPin) return true;
  auto Section = ReadSection();
  // A chain longer than the member count runs in a cycle (stored forms can make one), which no
  // position can satisfy.
  TQnBasicPin* After = NotifyAfterPin;
  for (int Step = 0;; ++Step) {
    if (OtherPin == After) return false;
    const TQnDispatcherPinStorage* Record = FindRecord(After);
    if (!Record) return false;
    if (!Record->AfterPin) return true;
    if (Step >= FPins.Count()) return false;
    After = Record->AfterPin;
  }
}

bool TQnStateDispatcher::IsConnectedTo(TQnBasicPin* APin) {
  auto Section = ReadSection();
  return FindRecord(APin) != nullptr;
}

bool TQnStateDispatcher::IsCrosForm() {
  auto Section = ReadSection();
  if (FPins.Count() < 2) return false;
  const std::string First = FPins[0].RealPin->GetRootName();
  for (int I = 1; I < FPins.Count(); ++I)
    if (FPins[I].RealPin->GetRootName() != First) return true;
  return false;
}

bool TQnStateDispatcher::ConnectedToForm(TComponent* OwnerComponent) {
  if (!OwnerComponent) return false;
  auto Section = WriteSection();
  for (const TQnDispatcherPinStorage& Record : FPins)
    if (Record.RealPin->GetRootName() == OwnerComponent->Name()) return true;
  return false;
}

TQnBasicPin* TQnStateDispatcher::GetAfterPinOf(TQnBasicPin* APin) {
  auto Section = ReadSection();
  const TQnDispatcherPinStorage* Record = FindRecord(APin);
  return Record ? Record->AfterPin : nullptr;
}

void TQnStateDispatcher::SendStateTo(TQnBasicPin* APin) {
  // No section of the link is held while a member sends, since a sender takes its own sections
  // before the link's. Each sender is announced as called while its record is read, so that it
  // does not go while it sends, and the link does not go before this ends.
  TQnDeliveryFrame Frame(this);
  // Each sender gets a plain operation of its own: it carries no value, and a sender that sees
  // nsNewLink sends its current value instead.
  auto SendFrom = [&](TQnBasicPin* Sender) {
    TIntfRef<IQnNotifyOperation> Operation(New<TQnNotifyOperation>());
    Sender->NotifyState(Operation.Get(), nsNewLink, Sender == APin ? nullptr : APin);
    Frame.LeaveCall();
  };
  TQnBasicPin* Source = nullptr;
  {
    auto Section = ReadSection();
    for (const TQnDispatcherPinStorage& Record : FPins)
      if (ObjectAs<TQnSourcePin>(Record.RealPin)) {
        Source = Record.RealPin;
        Frame.EnterCall(Source);
        break;
      }
  }
  if (Source) return SendFrom(Source);
  // Members may leave while they send; the count is asked again each time.
  for (int I = 0;; ++I) {
    TQnBasicPin* Member;
    {
      auto Section = ReadSection();
      if (I >= FPins.Count()) return;
      Member = FPins[I].RealPin;
      if (ObjectAs<TQnSinkPin>(Member)) continue;
      Frame.EnterCall(Member);
    }
    SendFrom(Member);
  }
}

void TQnStateDispatcher::AdoptFormatConverter(TQnFormatConverter* AConverter) {
  auto Section = WriteSection();
  FFormatConverters.Add(AConverter);
}

void TQnStateDispatcher::ClearSavedForms() {
  auto Section = WriteSection();
  FSavedForms.Clear();
  FCountSaved = 0;
}

void TQnStateDispatcher::MarkFormSaved(TComponent* AForm) {
  auto Section = WriteSection();
  if (!FSavedForms.Contains(AForm)) FSavedForms.Add(AForm);
  ++FCountSaved;
}

bool TQnStateDispatcher::IsFormSaved(TComponent* AForm) {
  auto Section = ReadSection();
  return FSavedForms.Contains(AForm);
}

int TQnStateDispatcher::CountSaved() {
  auto Section = ReadSection();
  return FCountSaved;
}

TQnDispatcherPinStorage* TQnStateDispatcher::FindRecord(TQnBasicPin* APin) {
  for (int I = 0; I < FPins.Count(); ++I)
    if (FPins[I].RealPin == APin) return &FPins[I];
  return nullptr;
}
