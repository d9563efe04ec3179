#include "pins/core/QnNotifyOperation.h"

#include <atomic>
#include <new>
#include <vector>

namespace {

// The last operation id taken, alone on its cache line: every sending thread writes it once per
// block of ids, and a line it shared with words that each delivery reads (such as the tracing
// switch) would be taken from every other core each time.
struct alignas(64) TLastOperationID {
  std::atomic<uint32_t> Value{0};
};
TLastOperationID LastOperationID;

// Blocks are kept per size class of 16 bytes, up to 256 bytes, at most 256 blocks per class.
constexpr std::size_t Granule = 16;
constexpr std::size_t SizeClasses = 16;
constexpr unsigned KeptPerClass = 256;

// Plain data, so that it stays usable until the thread ends; TPoolDrain empties it when the
// thread's objects are destroyed, and blocks freed after that go straight back to the heap.
struct TOperationPool {
  void* FreeBlocks[SizeClasses];
  unsigned Kept[SizeClasses];
  bool Closed;
};
thread_local TOperationPool Pool{};

struct TPoolDrain {
  TPoolDrain() = default;
  TPoolDrain(const TPoolDrain&) = delete;
  TPoolDrain& operator=(const TPoolDrain&) = delete;
  ~TPoolDrain() {
    Pool.Closed = true;
    for (void*& Head : Pool.FreeBlocks)
      while (void* Block = Head) {
        Head = *static_cast<void**>(Block);
        ::operator delete(Block);
      }
  }
};
thread_local TPoolDrain PoolDrain;

std::size_t SizeClassOf(std::size_t Size) {
  return (Size + Granule - 1) / Granule - 1;
}

} // namespace

namespace {
constexpr uint32_t IdBlock = 1024;
} // namespace

void TQnNotifyOperation::TakeIdBlock() {
  NextId = LastOperationID.Value.fetch_add(IdBlock, std::memory_order_relaxed) + 1;
  BlockEnd = NextId + IdBlock;
}

void* TQnNotifyOperation::operator new(std::size_t Size) {
  const std::size_t Class = SizeClassOf(Size);
  if (Class >= SizeClasses) return ::operator new(Size);
  (void)PoolDrain; // makes sure the thread's pool is emptied when the thread ends
  if (void* Block = Pool.FreeBlocks[Class]) {
    Pool.FreeBlocks[Class] = *static_cast<void**>(Block);
    --Pool.Kept[Class];
    return Block;
  }
  return ::operator new((Class + 1) * Granule);
}

void TQnNotifyOperation::operator delete(void* Block, std::size_t Size) {
  const std::size_t Class = SizeClassOf(Size);
  if (Class < SizeClasses && !Pool.Closed && Pool.Kept[Class] < KeptPerClass) {
    *static_cast<void**>(Block) = Pool.FreeBlocks[Class];
    Pool.FreeBlocks[Class] = Block;
    ++Pool.Kept[Class];
    return;
  }
  ::operator delete(Block);
}

namespace {
// Plain data, readable after the actions ran (a thread's later objects may still send values).
thread_local bool ThreadEndActionsRan = false;

struct TThreadEndActions {
  TThreadEndActions() = default;
  TThreadEndActions(const TThreadEndActions&) = delete;
  TThreadEndActions& operator=(const TThreadEndActions&) = delete;
  ~TThreadEndActions() {
    ThreadEndActionsRan = true;
    for (void (*Action)() : Actions)
      Action();
  }
  std::vector<void (*)()> Actions;
};
thread_local TThreadEndActions ThreadEndActions;
} // namespace

bool QnAtOperationThreadEnd(void (*AAction)()) {
  if (ThreadEndActionsRan) return false;
  ThreadEndActions.Actions.push_back(AAction);
  return true;
}
