#include "pins/core/QnMutex.h"

#include <chrono>

TQnMutex::TQnMutex(bool) {}

bool TQnMutex::Acquire(uint32_t Milliseconds) {
  uint32_t Tid = QnCurrentThreadId();
  // A system-clock deadline makes the library wait with pthread_mutex_timedlock, which the
  // thread sanitizer understands (the steady-clock wait uses a call it does not intercept).
  if (!FHandle.try_lock_until(std::chrono::system_clock::now() +
                              std::chrono::milliseconds(Milliseconds)))
    return false;
  if (FOwner.load(std::memory_order_relaxed) == Tid) {
    FDepth.store(FDepth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  } else {
    FOwner.store(Tid, std::memory_order_relaxed);
    FDepth.store(1, std::memory_order_relaxed);
  }
  return true;
}

bool TQnMutex::Release() {
  if (FOwner.load(std::memory_order_relaxed) != QnCurrentThreadId()) return false;
  int32_t Depth = FDepth.load(std::memory_order_relaxed) - 1;
  FDepth.store(Depth, std::memory_order_relaxed);
  if (Depth == 0) FOwner.store(0, std::memory_order_relaxed);
  FHandle.unlock();
  return true;
}

bool TQnLockMutex::Acquire(uint32_t Milliseconds) {
  uint32_t Tid = QnCurrentThreadId();
  if (FOwner.load(std::memory_order_relaxed) == Tid) {
    FDepth.store(FDepth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
  }
  if (TryAcquire(Tid)) return true;
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
  std::unique_lock Guard(FWaitSection);
  FWaiters.fetch_add(1, std::memory_order_seq_cst);
  bool Acquired = false;
  for (;;) {
    uint32_t Expected = 0;
    if (FOwner.compare_exchange_strong(Expected, Tid, std::memory_order_seq_cst)) {
      Acquired = true;
      break;
    }
    if (FWaitCondition.wait_until(Guard, Deadline) == std::cv_status::timeout) {
      Expected = 0;
      Acquired = FOwner.compare_exchange_strong(Expected, Tid, std::memory_order_seq_cst);
      break;
    }
  }
  FWaiters.fetch_sub(1, std::memory_order_seq_cst);
  if (Acquired) FDepth.store(1, std::memory_order_relaxed);
  return Acquired;
}

void TQnLockMutex::WakeWaiters() {
  // Taking the wait section once orders this wake after a waiter's last look at the owner word.
  { std::lock_guard Guard(FWaitSection); }
  FWaitCondition.notify_all();
}
