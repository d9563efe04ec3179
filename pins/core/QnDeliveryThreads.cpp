#include "pins/core/internal/QnDeliveryThreads.h"

#include "pins/core/QnException.h"
#include "pins/core/QnLock.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Stack left free below the deepest delivery: enough for the stages of one more forwarding
// component and for unwinding the exception through all of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t StackReserve = std::size_t{1} << 20;
#else
constexpr std::size_t StackReserve = std::size_t{256} << 10;
#endif

bool RegisterProcessBarrier() {
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Makes the stores of every other running thread of the process visible to this one.
void ProcessBarrier() {
  if (TQnDeliveryFrame::QnCallsAreCheap())
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  else
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

uintptr_t LowestStackAddress() {
  pthread_attr_t Attributes;
  if (pthread_getattr_np(pthread_self(), &Attributes) != 0) return 0;
  void* Address = nullptr;
  std::size_t Size = 0;
  pthread_attr_getstack(&Attributes, &Address, &Size);
  pthread_attr_destroy(&Attributes);
  return reinterpret_cast<uintptr_t>(Address);
}

// The lowest address a frame of this thread may start at (0 when its stack is not known).
uintptr_t StackLimitOfThread() {
  const uintptr_t Low = LowestStackAddress();
  return Low ? Low + StackReserve : 0;
}

struct TDeferredAction {
  int32_t Level;
  void (*Action)(void*);
  void* Object;
};

// One hold seen by a waiter: the thread, the level, and the count of holds made there.
struct THoldSeen {
  const void* Thread;
  int32_t Level;
  uintptr_t Holds;
  bool operator==(const THoldSeen&) const = default;
};

// How long a wait for the holders of objects waits for whole deliveries before it waits only for
// the call into the receiver: far longer than a delivery to a few hundred sinks takes.
constexpr auto HoldersWaitLimit = std::chrono::microseconds(100);

} // namespace

bool TQnDeliveryFrame::FCheap = RegisterProcessBarrier();

// The delivery state of one thread: its frames, and one slot per nesting level that other threads
// read.
class TQnDeliveryThread : public TQnDeliveryStack {
public:
  TQnDeliveryThread(bool ARegistered) : FRegistered(ARegistered) {
    if (FRegistered) {
      std::lock_guard<std::mutex> Guard(RegistryMutex());
      FNext = Registry();
      Registry() = this;
    }
  }
  ~TQnDeliveryThread() {
    if (FRegistered) {
      std::lock_guard<std::mutex> Guard(RegistryMutex());
      for (TQnDeliveryThread** At = &Registry(); *At; At = &(*At)->FNext)
        if (*At == this) {
          *At = FNext;
          break;
        }
    }
    for (std::atomic<TQnDeliveryFrame::TSlot*>& Chunk : Chunks)
      delete[] Chunk.load(std::memory_order_relaxed);
  }

  static TQnDeliveryThread* Current() { return static_cast<TQnDeliveryThread*>(OfThisThread()); }
  // Frees the calling thread's state, as the thread ends.
  static void FreeThisThreads() {
    delete static_cast<TQnDeliveryThread*>(std::exchange(ThisThread, nullptr));
    Local.Next = nullptr;
    Local.Reached = 0;
  }

  // Whether any slot of this thread shows a call from ASender into AReceiver (any delivery of
  // ASender when AReceiver is null).
  bool ShowsCall(const void* ASender, const void* AReceiver) const {
    return AnySlot([&](const TQnDeliveryFrame::TSlot& Slot) {
      const void* Sender = Slot.Sender.load(std::memory_order_acquire);
      if (!Sender || (ASender && Sender != ASender)) return false;
      return !AReceiver || Slot.Receiver.load(std::memory_order_acquire) == AReceiver;
    });
  }
  // Adds each hold of one of AObjects by a frame of this thread to AHolds; answers whether a
  // frame that holds nothing shows a call from ASender into AReceiver.
  bool SeeHolds(const void* ASender, const void* AReceiver,
                const std::vector<const void*>& AObjects, std::vector<THoldSeen>& AHolds) const {
    bool Call = false;
    const int32_t Levels = HighWater.load(std::memory_order_acquire);
    for (int32_t Level = 0; Level < Levels; ++Level) {
      const TQnDeliveryFrame::TSlot* Slots =
          Chunks[Level / SlotsPerChunk].load(std::memory_order_acquire);
      if (!Slots) continue;
      const TQnDeliveryFrame::TSlot& Slot = Slots[Level % SlotsPerChunk];
      // The object first: a hold seen comes with its own count or a later one.
      const void* Held = Slot.Held.load(std::memory_order_acquire);
      if (!Held) {
        Call = Call || (Slot.Sender.load(std::memory_order_acquire) == ASender &&
                        Slot.Receiver.load(std::memory_order_acquire) == AReceiver);
      } else if (std::find(AObjects.begin(), AObjects.end(), Held) != AObjects.end()) {
        AHolds.push_back({this, Level, Slot.Holds.load(std::memory_order_relaxed)});
      }
    }
    return Call;
  }
  // Whether a frame of this thread holds AObject.
  bool Holds(const void* AObject) const {
    return AnySlot([&](const TQnDeliveryFrame::TSlot& Slot) {
      return Slot.Held.load(std::memory_order_acquire) == AObject;
    });
  }

  // Makes the stores of every other thread with delivery state visible to this thread and this
  // thread's to them; false, with no barrier, when no other thread has such state. That is
  // enough: a thread that delivers later registers under the registry's mutex first, and so sees
  // every store this thread made before asking.
  static bool BarrierForOthers() {
    const TQnDeliveryThread* Self = Current();
    std::lock_guard<std::mutex> Guard(RegistryMutex());
    for (const TQnDeliveryThread* Thread = Registry(); Thread; Thread = Thread->FNext)
      if (Thread != Self) {
        ProcessBarrier();
        return true;
      }
    return false;
  }
  static bool AnyOtherShowsCall(const void* ASender, const void* AReceiver) {
    const TQnDeliveryThread* Self = Current();
    std::lock_guard<std::mutex> Guard(RegistryMutex());
    for (const TQnDeliveryThread* Thread = Registry(); Thread; Thread = Thread->FNext)
      if (Thread != Self && Thread->ShowsCall(ASender, AReceiver)) return true;
    return false;
  }
  // The holds of one of AObjects by frames of other threads, in AHolds; answers whether a frame
  // of another thread that holds nothing shows a call from ASender into AReceiver.
  static bool OthersHold(const void* ASender, const void* AReceiver,
                         const std::vector<const void*>& AObjects,
                         std::vector<THoldSeen>& AHolds) {
    const TQnDeliveryThread* Self = Current();
    bool Call = false;
    AHolds.clear();
    std::lock_guard<std::mutex> Guard(RegistryMutex());
    for (const TQnDeliveryThread* Thread = Registry(); Thread; Thread = Thread->FNext)
      if (Thread != Self) Call = Thread->SeeHolds(ASender, AReceiver, AObjects, AHolds) || Call;
    return Call;
  }
  // Whether a frame of any thread, this one included, holds AObject.
  static bool AnyHolds(const void* AObject) {
    if (Current()->Holds(AObject)) return true;
    std::lock_guard<std::mutex> Guard(RegistryMutex());
    for (const TQnDeliveryThread* Thread = Registry(); Thread; Thread = Thread->FNext)
      if (Thread->Holds(AObject)) return true;
    return false;
  }
  // The outermost level of this thread whose frame holds AObject, or -1.
  int32_t OutermostHolding(const void* AObject) const {
    const int32_t Levels = Local.Depth;
    for (int32_t Level = 0; Level < Levels; ++Level) {
      const TQnDeliveryFrame::TSlot* Slots =
          Chunks[Level / SlotsPerChunk].load(std::memory_order_relaxed);
      if (Slots && Slots[Level % SlotsPerChunk].Held.load(std::memory_order_relaxed) == AObject)
        return Level;
    }
    return -1;
  }

  // Runs AAction(AObject) once the call at ALevel has ended.
  void Defer(int32_t ALevel, void (*AAction)(void*), void* AObject) {
    FDeferred.push_back({ALevel, AAction, AObject});
    Local.HasDeferred = true;
  }
  void RunDeferredActions(int32_t FromLevel) {
    for (std::size_t I = FDeferred.size(); I-- > 0;) {
      if (I >= FDeferred.size() || FDeferred[I].Level < FromLevel) continue;
      const TDeferredAction Deferred = FDeferred[I];
      FDeferred.erase(FDeferred.begin() + static_cast<std::ptrdiff_t>(I));
      Deferred.Action(Deferred.Object);
    }
    Local.HasDeferred = !FDeferred.empty();
  }

private:
  std::vector<TDeferredAction> FDeferred;

  static std::mutex& RegistryMutex() {
    static std::mutex* Mutex = new std::mutex; // outlives every thread, the main one included
    return *Mutex;
  }
  static TQnDeliveryThread*& Registry() {
    static TQnDeliveryThread* Head = nullptr;
    return Head;
  }

  // Whether ATest answers true for a slot of a level this thread has reached.
  template <class TTest> bool AnySlot(TTest ATest) const {
    const int32_t Levels = HighWater.load(std::memory_order_acquire);
    for (int32_t Level = 0; Level < Levels; ++Level) {
      const TQnDeliveryFrame::TSlot* Slots =
          Chunks[Level / SlotsPerChunk].load(std::memory_order_acquire);
      if (Slots && ATest(Slots[Level % SlotsPerChunk])) return true;
    }
    return false;
  }
  const bool FRegistered;
  TQnDeliveryThread* FNext = nullptr;
};

TQnDeliveryFrame::TSlot* TQnDeliveryStack::NewChunk(uint32_t Index) {
  auto* Slots = new TQnDeliveryFrame::TSlot[SlotsPerChunk];
  Chunks[Index].store(Slots, std::memory_order_release);
  return Slots;
}

void TQnDeliveryStack::RunDeferred(int32_t FromLevel) {
  TQnDeliveryThread::Current()->RunDeferredActions(FromLevel);
}

TQnDeliveryFrame::TSlot* TQnDeliveryStack::SlotOfNewLevel(uintptr_t AFrameAddress,
                                                          int32_t Level) {
  TQnDeliveryStack* Stack = OfThisThread();
  if (Level >= MaxLevels || AFrameAddress < Local.StackLimit) ThrowTooDeep(Level);
  TQnDeliveryFrame::TSlot* Slot = Stack->SlotAt(Level);
  if (Stack->HighWater.load(std::memory_order_relaxed) <= Level)
    Stack->HighWater.store(Level + 1, std::memory_order_release);
  // Only the thread's own state lets later frames take their slots straight.
  if (Stack == ThisThread && Local.Reached <= Level) Local.Reached = Level + 1;
  return Slot;
}

namespace {

thread_local bool ThisThreadEnded = false;

// Frees the thread's state when the thread ends. Deliveries after that (the main thread's exit
// handlers) share one unregistered state: the process is down to one thread by then.
struct TThreadEnd {
  ~TThreadEnd() {
    TQnDeliveryThread::FreeThisThreads();
    ThisThreadEnded = true;
  }
};
thread_local TThreadEnd ThreadEnd;

} // namespace

TQnDeliveryStack* TQnDeliveryStack::FirstDeliveryOfThread() {
  if (ThisThreadEnded) {
    static TQnDeliveryThread* Late = new TQnDeliveryThread(false);
    return Late;
  }
  (void)ThreadEnd; // makes sure the state goes with the thread
  Local.StackLimit = StackLimitOfThread();
  ThisThread = new TQnDeliveryThread(true);
  return ThisThread;
}

void TQnDeliveryStack::ThrowTooDeep(int32_t Level) {
  throw EQnException("Deliveries nest " + std::to_string(Level) +
                     " deep on this thread, more than its stack can hold: a chain of pins that "
                     "forward each value this long must be cut, or sent on in steps.");
}

bool QnInCallOnThisThread(const void* ASender, const void* AReceiver) {
  for (const TQnDeliveryFrame* Frame = TQnDeliveryStack::Local.Top; Frame;
       Frame = Frame->Outer())
    if (Frame->Sender() == ASender && (!AReceiver || Frame->Receiver() == AReceiver)) return true;
  return false;
}

bool QnCallsRunElsewhere(const void* ASender, const void* AReceiver) {
  return TQnDeliveryThread::BarrierForOthers() &&
         TQnDeliveryThread::AnyOtherShowsCall(ASender, AReceiver);
}

void QnWaitForCalls(const void* ASender, const void* AReceiver) {
  while (QnCallsRunElsewhere(ASender, AReceiver))
    std::this_thread::yield();
}

namespace {

// This thread's hold on each of the locks given up for the guard's life.
class TLocksReleased {
public:
  explicit TLocksReleased(std::initializer_list<TQnLockState*> ALocks) {
    for (TQnLockState* Lock : ALocks)
      if (Lock && Lock->OwningThread() == QnCurrentThreadId())
        FReleased.push_back(std::make_unique<TQnUnlockAllStateGuard>(Lock));
  }

private:
  std::vector<std::unique_ptr<TQnUnlockAllStateGuard>> FReleased;
};

} // namespace

void QnWaitForCallsReleasing(const void* ASender, const void* AReceiver,
                             std::initializer_list<TQnLockState*> ALocks) {
  if (!QnCallsRunElsewhere(ASender, AReceiver)) return;
  const TLocksReleased Released(ALocks);
  QnWaitForCalls(ASender, AReceiver);
}

void QnWaitForHoldersReleasing(const void* ASender, const void* AReceiver,
                               const std::vector<const void*>& AObjects,
                               std::initializer_list<TQnLockState*> ALocks) {
  // The caller's mark (the receiver unlinked) before the holds are read: a frame that holds one
  // of the objects and is not seen here fenced its hold after it, and so sees the mark.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::vector<THoldSeen> First;
  bool Call = TQnDeliveryThread::OthersHold(ASender, AReceiver, AObjects, First);
  if (!Call && First.empty()) return;
  const TLocksReleased Released(ALocks);
  const auto Limit = std::chrono::steady_clock::now() + HoldersWaitLimit;
  std::vector<THoldSeen> Now;
  for (;;) {
    std::this_thread::yield();
    Call = TQnDeliveryThread::OthersHold(ASender, AReceiver, AObjects, Now);
    // Holds made after the first look see the mark: only those seen then are waited for.
    const bool Held = std::any_of(Now.begin(), Now.end(), [&](const THoldSeen& Hold) {
      return std::find(First.begin(), First.end(), Hold) != First.end();
    });
    if (!Call && !Held) return;
    if (std::chrono::steady_clock::now() > Limit) return QnWaitForCalls(ASender, AReceiver);
  }
}

void QnMakeHoldsVisible() {
  TQnDeliveryThread::BarrierForOthers();
}

void QnFreeUnheld(std::vector<void*>& AObjects, void (*AFree)(void*), bool AFenced) {
  if (AObjects.empty()) return;
  if (AFenced)
    std::atomic_thread_fence(std::memory_order_seq_cst);
  else
    TQnDeliveryThread::BarrierForOthers();
  std::vector<void*> Held;
  for (void* Object : AObjects)
    if (TQnDeliveryThread::AnyHolds(Object))
      Held.push_back(Object);
    else
      AFree(Object);
  AObjects.swap(Held);
}

void QnFreeWhenThisThreadLetsGo(void* AObject, void (*AFree)(void*)) {
  TQnDeliveryThread* Thread = TQnDeliveryThread::Current();
  const int32_t Level = Thread->OutermostHolding(AObject);
  if (Level < 0) return AFree(AObject);
  Thread->Defer(Level, AFree, AObject);
}

void QnWhenCallsEnd(std::initializer_list<const void*> ASenders, const void* AReceiver,
                    void (*AAction)(void*), void* AObject) {
  TQnDeliveryThread* Thread = TQnDeliveryThread::Current();
  int32_t Level = -1;
  int32_t At = TQnDeliveryStack::Local.Depth;
  for (const TQnDeliveryFrame* Frame = TQnDeliveryStack::Local.Top; Frame;
       Frame = Frame->Outer()) {
    --At;
    bool Named = false;
    for (const void* Sender : ASenders)
      Named = Named || Frame->Sender() == Sender;
    if (Named && (!AReceiver || Frame->Receiver() == AReceiver))
      Level = At; // the outermost such call wins
  }
  if (Level < 0) return AAction(AObject);
  Thread->Defer(Level, AAction, AObject);
}
