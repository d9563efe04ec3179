#include "pins/unit/QnUnit.h"

#include "host/system/internal/Units.h"
#include "pins/core/QnDataTypes.h"
#include "pins/core/internal/QnLockMonitorList.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnPinLookup.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<bool> GStarted{false};
std::atomic<bool> GEnded{false};

void StartQnPins() {
  CreateQnRegistrySection();
  CreateQnLockMonitors();
  GStarted.store(true);
  CreateQnPinObserverList();
  CreateQnStateLinkRegistries();
  CreateQnPinRegistry();
  CreateQnPlaceholderList();
  SetComponentRenamedHook(&QnComponentRenamed);
}

void EndQnPins() {
  if (GEnded.exchange(true)) return;
  if (GStarted.load()) {
    SetComponentRenamedHook(nullptr);
    FreeQnStateLinkRegistries();
    FreeQnPlaceholderList();
    FreeQnLockMonitors();
    FreeQnPinRegistry();
    FreeQnPinObserverList();
    GStarted.store(false);
    FreeQnRegistrySection();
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
