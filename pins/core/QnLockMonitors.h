// The lock monitor hook: a registered IQnLockMonitor receives every event of every framework lock
// (codes 1 to 14) while the active-monitor counter is above zero, for tracing and for tests of
// the locking. With no monitor active a lock pays one atomic load for the hook.
#pragma once

#include "host/system/Interfaces.h"

#include <atomic>
#include <cstdint>

namespace QnHost {
class TObject;
} // namespace QnHost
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

// Receives the lock events while registered and active.
struct IQnLockMonitor : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{1EDD88CA-D8DC-46B3-B3EA-42FD5DD8D1C8}");
  // One event of ALock on thread ThreadID; ASection is the counted section object, or null for a
  // section the framework took as a stack guard. Called with the monitor section entered, which
  // serialises every monitor call of the process: must not raise and must not wait for a lock.
  virtual void LockEvent(TQnLock* ALock, QnHost::TObject* ASection, uint32_t ThreadID,
                         uint8_t Event) = 0;
};

// Adds a monitor (a counted reference is kept) or removes it; null and calls before the
// framework's start or after its end do nothing.
void RegisterLockMonitor(IQnLockMonitor* AMonitor);
void UnregisterLockMonitor(IQnLockMonitor* AMonitor);
// Raise and lower the active-monitor counter; monitors are called only while it is above zero.
void ActivateLockMonitors();
void DeactivateLockMonitors();

// ---- Framework internals: called by the lock's inline sections. ----

// Sends one event to every registered monitor, in order, while the counter is above zero.
void NotifyLockMonitors(TQnLock* ALock, QnHost::TObject* ASection, uint8_t Event,
                        uint32_t ThreadID);

namespace QnLockMonitorsDetail {
inline std::atomic<int32_t> ActiveCount{0};
}

// The lock's cheap test before it sends an event or leaves its fast path: one atomic load.
inline bool LockMonitorsActive() {
  return QnLockMonitorsDetail::ActiveCount.load(std::memory_order_acquire) > 0;
}
