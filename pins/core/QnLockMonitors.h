// The lock monitor hook: registered monitors receive every lock event (codes 1 to
// 14) while the active-monitor counter is above zero.
#pragma once

#include "host/system/Interfaces.h"
#include "host/system/Lists.h"

#include <atomic>
#include <cstdint>

class TObject;
class TQnLock;

// The lock event codes, as sent in LockEvent's Event.
enum TQnLockEvent : uint8_t {
  leCreated = 1,        // a lock was created (no section)
  leDestroyed = 2,      // a lock is being destroyed (no section)
  leWriteRequested = 3, // a write section, before its first attempt
  leWriteAnswered = 4,  // a write section, when its attempts ended (taken or refused)
  leWriteReleasing = 5, // a write section ending, before it releases the lock
  leWriteReleased = 6,  // ... and after
  leReadRequested = 7,  // 7 to 10: the same for read sections
  leReadAnswered = 8,
  leReadReleasing = 9,
  leReadReleased = 10,
  leStopTaken = 11,      // a stop section holds the lock
  leStopEnded = 12,      // a stop section released it
  leUnlockAllTaken = 13, // an unlock-all section started (also when it saved nothing)
  leUnlockAllEnded = 14, // an unlock-all section gave the lock back
};

struct IQnLockMonitor : IInterface {
  static constexpr TGUID IID = MakeGUID("{1EDD88CA-D8DC-46B3-B3EA-42FD5DD8D1C8}");
  // Called with the monitor section entered; must not raise.
  virtual void LockEvent(TQnLock* ALock, TObject* ASection, uint32_t ThreadID, uint8_t Event) = 0;
};

// The process-wide list of monitors, guarded by the monitor section (both made by the unit start).
class TQnLockMonitorList : public TList<TIntfRef<IQnLockMonitor>> {};
class TQnCriticalSection;

// The monitor section and the monitor list: made by the framework's start, freed by its end (the
// list first, under the section, so that an event being sent finishes), null outside that span.
void CreateQnLockMonitors();
void FreeQnLockMonitors();
TQnCriticalSection* QnMonitorSection();
TQnLockMonitorList* QnLockMonitorList();

// Adding and removing monitors, and raising and lowering the active-monitor counter. No-ops
// before the unit start and after the unit end.
void RegisterLockMonitor(IQnLockMonitor* AMonitor);
void UnregisterLockMonitor(IQnLockMonitor* AMonitor);
void ActivateLockMonitors();
void DeactivateLockMonitors();

// Sends one event to every registered monitor, in order, while the counter is above zero.
void NotifyLockMonitors(TQnLock* ALock, TObject* ASection, uint8_t Event, uint32_t ThreadID);

namespace QnLockMonitorsDetail {
inline std::atomic<int32_t> ActiveCount{0};
}

// The lock's cheap test before it sends an event or leaves its fast path: one atomic load.
inline bool LockMonitorsActive() {
  return QnLockMonitorsDetail::ActiveCount.load(std::memory_order_acquire) > 0;
}
