#include "pins/core/QnMutex.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace {

// Where the waiters of TQnLockMutex sleep: a fixed table of condition variables, each with the
// section that orders a release's wake after a waiter's last look at the owner word. Mutexes
// that share a slot only wake each other's waiters in vain; each waiter looks at its own owner
// word again. The table is made on first use and never freed, so that a mutex released during
// the process's own end still finds it.
struct TQnParkingSlot {
  std::mutex Section;
  std::condition_variable Condition;
};

constexpr int ParkingSlotBits = 6;

TQnParkingSlot& ParkingSlotOf(const void* AMutex) {
  static TQnParkingSlot* const Slots = new TQnParkingSlot[std::size_t{1} << ParkingSlotBits];
  // Fibonacci hashing spreads neighbouring objects over the slots.
  const uint64_t Address = reinterpret_cast<std::uintptr_t>(AMutex);
  return Slots[(Address * 0x9E3779B97F4A7C15ull) >> (64 - ParkingSlotBits)];
}

} // namespace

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
  TQnParkingSlot& Slot = ParkingSlotOf(this);
  std::unique_lock Guard(Slot.Section);
  FWaiters.fetch_add(1, std::memory_order_seq_cst);
  bool Acquired = false;
  for (;;) {
    uint32_t Expected = 0;
    if (FOwner.compare_exchange_strong(Expected, Tid, std::memory_order_seq_cst)) {
      Acquired = true;
      break;
    }
    if (Slot.Condition.wait_until(Guard, Deadline) == std::cv_status::timeout) {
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
  // Taking the slot's section once orders this wake after a waiter's last look at the owner word.
  TQnParkingSlot& Slot = ParkingSlotOf(this);
  { std::lock_guard Guard(Slot.Section); }
  Slot.Condition.notify_all();
}
