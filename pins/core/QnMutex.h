// The mutexes of the framework: TQnMutex, the thin wrapper around an operating-system mutex that
// a thread owns and may acquire again, with a timed wait; and TQnLockMutex, the same kind of
// mutex built on one atomic owner word, which TQnLock uses so that its uncontended path is a
// single compare-and-swap (a thread-owned std mutex cannot be shared with such a fast path), and
// which is small enough for every framework object to have its own.
// Component writers take sections on an object's lock instead of using these.
#pragma once

#include "host/system/SysUtils.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The host's GetCurrentThreadId, kept in a constant-initialised thread-local so that the lock's
// fast path reads it with one instruction instead of a call.
inline uint32_t QnCurrentThreadId() {
  static thread_local uint32_t Id = 0;
  if (Id == 0) Id = QnHost::GetCurrentThreadId();
  return Id;
}

class TQnMutex {
public:
  // The mutex is created with no owner; AInitialOwner is not looked at.
  explicit TQnMutex(bool AInitialOwner = false);
  TQnMutex(const TQnMutex&) = delete;
  TQnMutex& operator=(const TQnMutex&) = delete;

  // Waits up to Milliseconds for ownership; false only when the time ran out. The owning thread
  // acquires again at once, each acquisition counting once.
  bool Acquire(uint32_t Milliseconds);
  // Gives up one acquisition; false when the calling thread does not own the mutex.
  bool Release();

private:
  std::recursive_timed_mutex FHandle;
  // The owner and its acquisition count, so that a release by another thread can be refused
  // instead of being undefined behaviour.
  std::atomic<uint32_t> FOwner{0};
  std::atomic<int32_t> FDepth{0};
};

// A re-entrant mutex owned by a thread, on one atomic owner word: TryAcquire and Release are a
// compare-and-swap and an exchange while nobody waits. Waiters sleep, with their time-out, on one
// of a few process-wide condition variables chosen by the mutex's address, so that the mutex
// itself is twelve bytes however many threads ever wait for it.
class TQnLockMutex {
public:
  TQnLockMutex() = default;
  TQnLockMutex(const TQnLockMutex&) = delete;
  TQnLockMutex& operator=(const TQnLockMutex&) = delete;

  // Takes a free mutex for the thread ATid without waiting; fails when anybody owns it (also the
  // thread itself: re-entry goes through Acquire).
  bool TryAcquire(uint32_t ATid) {
    uint32_t Expected = 0;
    if (!FOwner.compare_exchange_strong(Expected, ATid, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      return false;
    FDepth.store(1, std::memory_order_relaxed);
    return true;
  }
  // As TQnMutex::Acquire.
  bool Acquire(uint32_t Milliseconds);
  // As TQnMutex::Release.
  bool Release() { return ReleaseBy(QnCurrentThreadId()); }
  // Release for a caller that knows its thread id ATid; false when ATid does not own the mutex.
  bool ReleaseBy(uint32_t ATid) {
    if (FOwner.load(std::memory_order_relaxed) != ATid) return false;
    int32_t Depth = FDepth.load(std::memory_order_relaxed) - 1;
    FDepth.store(Depth, std::memory_order_relaxed);
    if (Depth == 0) {
      // Sequentially consistent with the waiter's count, so that either the waiter sees the
      // free word or this thread sees the waiter.
      FOwner.exchange(0, std::memory_order_seq_cst);
      if (FWaiters.load(std::memory_order_seq_cst) > 0) WakeWaiters();
    }
    return true;
  }

  // Takes the owner and the count of AOld, on which nobody waits any more (a lock's state that
  // moves from the object it guarded into the lock object).
  void TakeOver(const TQnLockMutex& AOld) {
    FOwner.store(AOld.FOwner.load());
    FDepth.store(AOld.FDepth.load());
  }

  // The owning thread's id, 0 for none; and its acquisition count (for tests and monitors).
  uint32_t Owner() const { return FOwner.load(std::memory_order_relaxed); }
  int32_t Depth() const { return FDepth.load(std::memory_order_relaxed); }

private:
  void WakeWaiters();

  std::atomic<uint32_t> FOwner{0};
  std::atomic<int32_t> FDepth{0};   // changed only by the owner
  std::atomic<int32_t> FWaiters{0}; // threads waiting in Acquire
};
