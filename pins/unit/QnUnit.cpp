/*
 * Builds the pin framework's process-wide objects and installs two hooks into pin code, then
 * undoes both at the end. The explicit end and the one registered for exit share one teardown,
 * which two atomic marks guard.
 */
#include "pins/unit/QnUnit.h"

#include "host/system/internal/Units.h"
#include "pins/core/QnDataTypes.h"
#include "pins/core/internal/QnLockMonitorList.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/links/internal/QnPlaceholderFactory.h"
#include "pins/persist/internal/QnUnloadedPin.h"

#include <atomic>
#include <mutex>

using namespace QnHost;

namespace {
std::atomic<bool> GStarted{false};
std::atomic<bool> GEnded{false};

// Placeholders belong to the persistence layer; the links layer makes them through this.
TQnBasicPin* MakeUnloadedPin(TComponent* Root, TQnPinType AType, const std::string& IdentName,
                             const std::string& DisplayName, const std::string& CreatedFrom) {
  return New<TQnUnloadedPin>(Root, AType, IdentName, DisplayName, CreatedFrom);
}

void StartQnPins() {
  CreateQnRegistrySection();
  CreateQnLockMonitors();
  GStarted.store(true);
  CreateQnPinObserverList();
  CreateQnStateLinkRegistries();
  CreateQnPinRegistry();
  CreateQnPlaceholderList();
  SetComponentRenamedHook(&QnComponentRenamed);
  SetQnPlaceholderFactory(&MakeUnloadedPin);
}

void EndQnPins() {
  // The exchange lets only the first caller through, so after an explicit end the run at exit
  // returns here.
  if (GEnded.exchange(true)) return;
  if (GStarted.load()) {
    // Both hooks are cleared before the first object is freed, so neither leads into pin code
    // during the frees.
    SetComponentRenamedHook(nullptr);
    SetQnPlaceholderFactory(nullptr);
    FreeQnStateLinkRegistries();
    FreeQnPlaceholderList();
    FreeQnLockMonitors();
    FreeQnPinRegistry();
    FreeQnPinObserverList();
    GStarted.store(false);
    // Made first and freed last, so the section outlives the other objects.
    FreeQnRegistrySection();
  }
  // Outside the test above, so this also runs when the start never did.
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
