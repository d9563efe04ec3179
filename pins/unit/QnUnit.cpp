#include "pins/unit/QnUnit.h"

#include "host/system/Units.h"
#include "pins/core/QnCriticalSection.h"
#include "pins/core/QnDataTypes.h"
#include "pins/core/QnLockMonitors.h"
#include "pins/core/QnObservers.h"
#include "pins/links/QnPinRegistry.h"

#include <atomic>
#include <mutex>

namespace {
// Atomic so that a late reader on another thread sees either the object or null.
std::atomic<TQnCriticalSection*> GRegistrySection{nullptr};
std::atomic<TQnCriticalSection*> GMonitorSection{nullptr};
std::atomic<TQnLockMonitorList*> GLockMonitorList{nullptr};
std::atomic<bool> GStarted{false};
std::atomic<TQnPinObserverList*> GPinObserverList{nullptr};
std::atomic<bool> GEnded{false};

template <class T> void FreeGlobal(std::atomic<T*>& AGlobal) {
  // The reference is set to null before the object goes, so late users find nothing.
  delete AGlobal.exchange(nullptr);
}

void StartQnPins() {
  GRegistrySection.store(new TQnCriticalSection);
  GMonitorSection.store(new TQnCriticalSection);
  GLockMonitorList.store(new TQnLockMonitorList);
  GStarted.store(true);
  GPinObserverList.store(new TQnPinObserverList);
  CreateQnStateLinkRegistries();
  CreateQnPinRegistry();
  CreateQnPlaceholderList();
}

void EndQnPins() {
  if (GEnded.exchange(true)) return;
  if (GStarted.load()) {
    FreeQnStateLinkRegistries();
    FreeQnPlaceholderList();
    {
      // Unhooked under the monitor section, so that an event being sent finishes first.
      TQnCriticalSectionGuard Guard(GMonitorSection.load());
      TQnLockMonitorList* List = GLockMonitorList.exchange(nullptr);
      delete List;
    }
    FreeGlobal(GMonitorSection);
    FreeQnPinRegistry();
    FreeGlobal(GPinObserverList); // events sent afterwards reach nobody
    GStarted.store(false);
    FreeGlobal(GRegistrySection);
  }
  ClearDataTypeTables();
}
} // namespace

void StartQnPinsUnit() {
  StartHostUnit();
  static std::once_flag Started;
  RunUnitStart(Started, StartQnPins, EndQnPins);
}

void EndQnPinsUnit() {
  EndQnPins();
}

bool QnPinsUnitStarted() {
  return GStarted.load();
}

TQnCriticalSection* QnRegistrySection() {
  return GRegistrySection.load(std::memory_order_acquire);
}
TQnCriticalSection* QnMonitorSection() {
  return GMonitorSection.load(std::memory_order_acquire);
}
TQnLockMonitorList* QnLockMonitorList() {
  return GLockMonitorList.load(std::memory_order_acquire);
}
TQnPinObserverList* QnPinObserverList() {
  return GPinObserverList.load(std::memory_order_acquire);
}
