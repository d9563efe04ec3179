#include "pins/links/QnBasicPin.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinReferences.h"
#include "pins/links/internal/QnPinRegistry.h"

#include <atomic>

using namespace QnHost;

namespace {
std::atomic<bool> GNeverDesigning{false};
} // namespace

void SetQnNeverDesigning(bool Value) {
  GNeverDesigning.store(Value, std::memory_order_relaxed);
}
bool QnNeverDesigning() {
  return GNeverDesigning.load(std::memory_order_relaxed);
}

bool IsFormatConverterPin(TQnBasicPin* APin) {
  return APin && ObjectAs<TQnFormatConverter>(APin->GetOwner());
}

TQnBasicPin::~TQnBasicPin() {
  if (TQnLock* Made = LockIfMade()) static_cast<TQnPinLock*>(Made)->TakeOverDestroyState();
}

TQnLock* TQnBasicPin::NewLock(::TQnLockState* AState) {
  return New<TQnPinLock>(AState, &FDestroyState);
}

void TQnBasicPin::AfterConstruction() {
  // The pin enters the registry only once it is whole, so that a registry walk on another
  // thread never calls into a pin whose constructors are still running.
  RegisterQnPin(this);
  {
    auto Section = WriteSection();
    QnObservers::AfterCreatePin(this);
  }
  TQnPinObject::AfterConstruction();
}

void TQnBasicPin::BeforeDestruction() {
  // Deliveries from this pin still running on other threads end first, with this thread's hold
  // on the pin's locks given up meanwhile; one running on this thread (a call that frees the
  // pin's component) stops at its next step.
  PinDestroyLock()->MarkGone();
  TQnLock* OwnerLock = SectionSlaveLock() ? SectionSlaveLock()->Instance() : nullptr;
  QnWaitForCallsReleasing(this, nullptr, {LockState(), QnLockStateOf(OwnerLock)});
  {
    // The destroy section first: it waits for deliveries this pin is sending, which may need
    // this pin's sections before they end.
    TQnDestroyGuard Destroying(PinDestroyLock());
    // Disconnect takes the sections it needs in their order (a sink takes its source's before
    // its own), so this pin's write section is not held around it.
    Disconnect();
    {
      auto Section = WriteSection();
      const bool Flag = IsDesigning() && IsRootDestroying();
      QnObservers::BeforeDestroyPin(this, Flag);
    }
    // Without this pin's write section: the pins told here take their own sections, and a pin
    // being destroyed on another thread tells this pin in turn. Only the pins that may refer to
    // this one are told, so freeing a form costs O(its pins and links).
    ForEachReferringPin(this, nullptr, [this](TQnBasicPin* Pin) { Pin->PinDestroying(this); });
  }
  // Calls into this pin that other threads began before its links went (up stream, or through
  // a state link) end before it does.
  QnWaitForCallsReleasing(nullptr, this, {LockState(), QnLockStateOf(OwnerLock)});
  // Before any destructor runs, so that no walk reaches a pin that is half destroyed.
  UnregisterQnPin(this);
  TQnPinObject::BeforeDestruction();
}

bool TQnBasicPin::CheckConnect(TQnBasicPin*, TQnFormatConverter*&, TQnFormatConverterClass&, bool) {
  throw EAbstractError();
}

TQnPinType TQnBasicPin::GetPinType() {
  throw EAbstractError();
}

std::string TQnBasicPin::GetRootName() {
  const std::string Path = GetFullIdentName(true);
  const auto Dot = Path.find('.');
  return Dot == std::string::npos ? std::string() : Path.substr(0, Dot);
}

TComponent* TQnBasicPin::GetRoot() {
  return RootComponent(GetOwner());
}

std::string TQnBasicPin::GetName() {
  throw EAbstractError();
}

std::string TQnBasicPin::GetOwnerName() {
  std::string Path = GetFullIdentName(true);
  const auto First = Path.find('.');
  if (First == std::string::npos) return {};
  Path.erase(0, First + 1);
  const auto Last = Path.rfind('.');
  if (Last != std::string::npos) Path.erase(Last);
  return Path;
}

std::string TQnBasicPin::GetFullName(bool) {
  throw EAbstractError();
}
std::string TQnBasicPin::GetFullIdentName(bool) {
  throw EAbstractError();
}
bool TQnBasicPin::DependsOn(TQnBasicPin*) {
  throw EAbstractError();
}
bool TQnBasicPin::IsCompatible(TQnBasicPin*, bool) {
  throw EAbstractError();
}
bool TQnBasicPin::IsDesigning() {
  throw EAbstractError();
}

void TQnBasicPin::FindStateDataType(TQnBasicPin*, TQnFormatConverter*&, TQnFormatConverterClass&,
                                    bool, TGUID&) {
  throw EAbstractError();
}

TQnNotifyResult TQnBasicPin::NotifyState(IQnNotifyOperation*, TQnNotifyState, TQnBasicPin*) {
  throw EAbstractError();
}

bool TQnBasicPin::CanConnectTo(TQnBasicPin* OtherPin, bool UseConverters) {
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  return CheckConnect(OtherPin, Converter, ConverterClass, UseConverters);
}

bool TQnBasicPin::GetIsRealPin() const {
  return InheritsFrom(&TQnPin::ClassInfo);
}

void TQnBasicPin::AdjustLoadedName(std::string& Name) {
  const std::string& LoadFormName = FLoadFormName.Str();
  if (LoadFormName.empty()) return;
  if (Name.size() <= LoadFormName.size() ||
      Name.compare(0, LoadFormName.size(), LoadFormName) != 0 || Name[LoadFormName.size()] != '.')
    return;
  if (TComponent* Root = RootComponent(GetOwner()))
    Name.replace(0, LoadFormName.size(), Root->Name());
}

bool TQnBasicPin::AcceptsDataType(const TGUID& DataTypeID) {
  void* Intf = nullptr;
  return QueryDataType(DataTypeID, &Intf) == S_OK;
}
