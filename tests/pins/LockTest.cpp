// Locks and lock sections and the lock monitor hook, with real threads.
#include "pins/core/QnLock.h"
#include "pins/core/QnLockMonitors.h"
#include "pins/core/QnMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace QnHost;

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

TIntfRef<IQnLock> NewLock() {
  return TIntfRef<IQnLock>(New<TQnLock>());
}

// Runs F on another thread and waits for it.
template <class F> void OnOtherThread(F Fn) {
  std::thread(Fn).join();
}

// Whether another thread can take the lock within a millisecond (it gives it back at once).
bool OtherThreadCanLock(TQnLock* Lock) {
  bool Got = false;
  OnOtherThread([&] {
    Got = Lock->TryLock(1);
    if (Got) Lock->Unlock();
  });
  return Got;
}

void WaitFor(const std::atomic<int>& Stage, int Value) {
  while (Stage.load() < Value)
    std::this_thread::sleep_for(1ms);
}

// ---- The two mutexes ----

template <class TMutex> class MutexTest : public testing::Test {};
using MutexTypes = testing::Types<TQnMutex, TQnLockMutex>;
TYPED_TEST_SUITE(MutexTest, MutexTypes);

TYPED_TEST(MutexTest, ReentrantForItsOwnerTimedForOthers) {
  TypeParam Mutex;
  ASSERT_TRUE(Mutex.Acquire(1));
  ASSERT_TRUE(Mutex.Acquire(1)); // the owner acquires again at once
  OnOtherThread([&] {
    auto Start = TClock::now();
    EXPECT_FALSE(Mutex.Acquire(20));
    EXPECT_GE(TClock::now() - Start, 20ms);
    EXPECT_FALSE(Mutex.Release()); // not the owner
  });
  EXPECT_TRUE(Mutex.Release());
  OnOtherThread([&] { EXPECT_FALSE(Mutex.Acquire(1)); }); // still held once
  EXPECT_TRUE(Mutex.Release());
  EXPECT_FALSE(Mutex.Release());
  OnOtherThread([&] {
    EXPECT_TRUE(Mutex.Acquire(1));
    EXPECT_TRUE(Mutex.Release());
  });
}

TEST(LockMutex, WaiterIsWokenByTheRelease) {
  TQnLockMutex Mutex;
  ASSERT_TRUE(Mutex.Acquire(1));
  std::atomic<int> Stage{0};
  std::thread Waiter([&] {
    Stage = 1;
    EXPECT_TRUE(Mutex.Acquire(60000));
    EXPECT_EQ(Mutex.Owner(), GetCurrentThreadId());
    EXPECT_TRUE(Mutex.Release());
  });
  WaitFor(Stage, 1);
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(Mutex.Release());
  Waiter.join();
  EXPECT_EQ(Mutex.Owner(), 0u);
}

// ---- Re-entry and waiting ----

TEST(Lock, ReentryDoesNotTouchTheMutexAndItIsFreedWithTheLastSection) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  uint32_t Me = GetCurrentThreadId();
  auto W1 = Lock->WriteLock();
  auto R = Lock->ReadLock();
  auto W2 = Lock->WriteLock();
  ASSERT_TRUE(W1 && R && W2);
  EXPECT_EQ(L->CountLocks(), 3);
  EXPECT_EQ(L->OwningThread(), Me);
  EXPECT_EQ(L->LockMutex().Owner(), Me);
  EXPECT_EQ(L->LockMutex().Depth(), 1); // acquired once for all three
  EXPECT_FALSE(OtherThreadCanLock(L));
  W2.Reset();
  R.Reset();
  EXPECT_EQ(L->CountLocks(), 1);
  EXPECT_FALSE(OtherThreadCanLock(L));
  W1.Reset();
  EXPECT_EQ(L->CountLocks(), 0);
  EXPECT_EQ(L->OwningThread(), 0u);
  EXPECT_EQ(L->LockMutex().Owner(), 0u);
  EXPECT_TRUE(OtherThreadCanLock(L));
}

TEST(Lock, GuardsNestLikeSections) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  {
    TQnWriteLockGuard W1(L);
    TQnReadLockGuard R(L);
    TQnWriteLockGuard W2(L);
    EXPECT_TRUE(W1.Locked() && R.Locked() && W2.Locked());
    EXPECT_EQ(L->CountLocks(), 3);
    EXPECT_EQ(L->LockMutex().Depth(), 1);
    EXPECT_FALSE(OtherThreadCanLock(L));
  }
  EXPECT_EQ(L->CountLocks(), 0);
  EXPECT_EQ(L->LockMutex().Owner(), 0u);
  TQnReadLockGuard None(nullptr);
  EXPECT_FALSE(None.Locked());
}

TEST(Lock, SecondThreadWaitsUntilTheFirstReleasedAllItsSections) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  std::atomic<int> Stage{0};
  std::atomic<bool> SecondHasIt{false};
  auto Outer = Lock->WriteLock();
  auto Inner = Lock->ReadLock();
  std::thread Second([&] {
    Stage = 1;
    auto Section = Lock->ReadLock();
    EXPECT_TRUE(Section);
    EXPECT_EQ(L->OwningThread(), GetCurrentThreadId());
    SecondHasIt = true;
  });
  WaitFor(Stage, 1);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(SecondHasIt);
  Inner.Reset();
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(SecondHasIt);
  Outer.Reset();
  Second.join();
  EXPECT_TRUE(SecondHasIt);
  EXPECT_EQ(L->OwningThread(), 0u);
}

// A thread holds a pin's lock and waits for the owner lock; another holds the owner lock and
// waits for the pin's lock with the owner lock as slave: after its twentieth failed attempt
// (1 + 2 + ... + 20 = 210 ms of waiting) the second gives up the owner lock, the first goes on,
// and the second takes the owner lock back when its pin section ends.
TEST(Lock, OwnerLockIsGivenUpAfterTwentyAttemptsAndTakenBack) {
  TIntfRef<IQnLock> Pin = NewLock(), Owner = NewLock();
  std::atomic<int> Stage{0};
  TClock::time_point PinWaitStart, FirstGotOwner;
  std::thread OwnerHolder([&] {
    uint32_t Me = GetCurrentThreadId();
    auto OwnerSection = Owner->WriteLock();
    auto Reentered = Owner->ReadLock(); // depth 2, to be restored in full
    Stage = 1;
    WaitFor(Stage, 2);
    PinWaitStart = TClock::now();
    {
      TQnWriteLockGuard PinSection(Pin->Instance(), Owner.Get());
      EXPECT_TRUE(PinSection.Locked());
      EXPECT_GE(TClock::now() - PinWaitStart, 200ms);
      EXPECT_NE(Owner->Instance()->OwningThread(), Me); // given up meanwhile
    }
    EXPECT_EQ(Owner->Instance()->OwningThread(), Me);
    EXPECT_EQ(Owner->Instance()->CountLocks(), 2);
    EXPECT_EQ(Owner->Instance()->LockMutex().Owner(), Me);
  });
  std::thread PinHolder([&] {
    WaitFor(Stage, 1);
    TQnWriteLockGuard PinSection(Pin->Instance());
    Stage = 2;
    TQnWriteLockGuard OwnerSection(Owner->Instance());
    EXPECT_TRUE(OwnerSection.Locked());
    FirstGotOwner = TClock::now();
  });
  PinHolder.join();
  OwnerHolder.join();
  EXPECT_GE(FirstGotOwner - PinWaitStart, 200ms);
  EXPECT_EQ(Owner->Instance()->OwningThread(), 0u);
  EXPECT_EQ(Pin->Instance()->OwningThread(), 0u);
}

// ---- Stop sections ----

TEST(Lock, StopSectionRefusesOtherThreadsAtOnceThenTheyWaitAgain) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  {
    auto Stop = Lock->StopLock();
    EXPECT_EQ(L->InStopCount(), 1);
    EXPECT_EQ(L->OwningThread(), GetCurrentThreadId());
    EXPECT_TRUE(Lock->ReadLock()); // the stopping thread itself re-enters
    OnOtherThread([&] {
      EXPECT_FALSE(Lock->ReadLock());
      EXPECT_FALSE(Lock->WriteLock());
      EXPECT_EQ(L->CountStopLocks(), 0); // the refused sections were released again
      TQnWriteLockGuard Refused(L);
      EXPECT_FALSE(Refused.Locked());
      EXPECT_EQ(L->CountStopLocks(), 1);
    });
    EXPECT_EQ(L->CountStopLocks(), 0);
    EXPECT_EQ(L->CountLocks(), 1);
  }
  EXPECT_EQ(L->InStopCount(), 0);
  EXPECT_EQ(L->OwningThread(), 0u);

  // Without a stop, the next attempt waits normally.
  std::atomic<int> Stage{0};
  std::atomic<bool> Got{false};
  auto Held = Lock->WriteLock();
  std::thread Other([&] {
    Stage = 1;
    EXPECT_TRUE(Lock->ReadLock());
    Got = true;
  });
  WaitFor(Stage, 1);
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(Got);
  Held.Reset();
  Other.join();
  EXPECT_TRUE(Got);
}

TEST(Lock, StopSectionWaitsForTheHolder) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  std::atomic<int> Stage{0};
  std::atomic<bool> Stopped{false};
  auto Held = Lock->WriteLock();
  std::thread Stopper([&] {
    Stage = 1;
    auto Stop = Lock->StopLock();
    Stopped = true;
    EXPECT_EQ(L->OwningThread(), GetCurrentThreadId());
  });
  WaitFor(Stage, 1);
  while (L->InStopCount() == 0)
    std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(Stopped);
  EXPECT_TRUE(Lock->WriteLock()); // the holder re-enters during the stop's wait
  OnOtherThread([&] { EXPECT_FALSE(Lock->ReadLock()); }); // a third thread is refused
  Held.Reset();
  Stopper.join();
  EXPECT_TRUE(Stopped);
  EXPECT_EQ(L->InStopCount(), 0);
  EXPECT_EQ(L->OwningThread(), 0u);
}

// ---- Unlock-all ----

TEST(Lock, UnlockAllByTheOwnerFreesTheMutexAndRestoresTheDepth) {
  for (bool UseGuard : {false, true}) {
    SCOPED_TRACE(UseGuard ? "guard" : "section");
    TIntfRef<IQnLock> Lock = NewLock();
    TQnLock* L = Lock->Instance();
    uint32_t Me = GetCurrentThreadId();
    auto S1 = Lock->WriteLock();
    auto S2 = Lock->ReadLock();
    auto S3 = Lock->WriteLock();
    {
      TIntfRef<IQnLockSection> Section;
      std::optional<TQnUnlockAllGuard> Guard;
      if (UseGuard)
        Guard.emplace(L);
      else
        Section = Lock->UnlockAll();
      EXPECT_EQ(L->CountLocks(), 0);
      EXPECT_EQ(L->OwningThread(), 0u);
      EXPECT_EQ(L->LockMutex().Owner(), 0u);
      EXPECT_TRUE(OtherThreadCanLock(L));
      if (!UseGuard) {
        auto* Saved = static_cast<TQnSimpleUnlockSection*>(Section.Get());
        EXPECT_EQ(Saved->SavedCountLocks(), 3);
      }
    }
    EXPECT_EQ(L->OwningThread(), Me);
    EXPECT_EQ(L->CountLocks(), 3);
    EXPECT_EQ(L->LockMutex().Depth(), 1);
    EXPECT_FALSE(OtherThreadCanLock(L));
    S3.Reset();
    S2.Reset();
    S1.Reset();
    EXPECT_EQ(L->LockMutex().Owner(), 0u);
  }
}

TEST(Lock, UnlockAllWhileAnotherThreadOwnsChangesNothing) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  std::atomic<int> Stage{0};
  uint32_t HolderId = 0;
  std::thread Holder([&] {
    HolderId = GetCurrentThreadId();
    auto S1 = Lock->WriteLock();
    auto S2 = Lock->WriteLock();
    Stage = 1;
    WaitFor(Stage, 2);
  });
  WaitFor(Stage, 1);
  {
    auto Section = Lock->UnlockAll();
    EXPECT_EQ(static_cast<TQnSimpleUnlockSection*>(Section.Get())->SavedCountLocks(), 0);
    EXPECT_EQ(L->OwningThread(), HolderId);
    EXPECT_EQ(L->CountLocks(), 2);
    TQnUnlockAllGuard Guard(L);
    EXPECT_EQ(L->OwningThread(), HolderId);
  }
  EXPECT_EQ(L->OwningThread(), HolderId);
  EXPECT_EQ(L->CountLocks(), 2);
  Stage = 2;
  Holder.join();
  EXPECT_EQ(L->OwningThread(), 0u);
}

TEST(Lock, UnlockAllWithNothingHeldChangesNothing) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  {
    TQnUnlockAllGuard Guard(L);
    auto Section = Lock->UnlockAll();
  }
  EXPECT_EQ(L->OwningThread(), 0u);
  EXPECT_EQ(L->CountLocks(), 0);
  EXPECT_TRUE(OtherThreadCanLock(L));
}

// Threads hammer one lock through every kind of section while another thread keeps switching a
// monitor on and off, so that fast and full paths interleave: a plain counter guarded by the
// sections must come out exact (and the thread sanitizer sees no race on it). Stops stay out:
// with refused sections pending, a stop's release takes another thread's refused count before its
// own and can leave the stop's thread owning the lock (see
// StopReleaseTakesAnotherThreadsRefusedCountFirst).
TEST(Lock, FastAndFullPathsTogetherStayExclusive) {
  struct TNullMonitor : TImplements<TInterfacedObject, IQnLockMonitor> {
    void LockEvent(TQnLock*, TObject*, uint32_t, uint8_t) override {}
  };
  TIntfRef<IQnLockMonitor> Monitor(New<TNullMonitor>());
  RegisterLockMonitor(Monitor.Get());
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  int Counter = 0;
  std::atomic<int> Done{0};
  constexpr int Workers = 4, Rounds = 3000;
  std::vector<std::thread> Threads;
  for (int W = 0; W < Workers; ++W)
    Threads.emplace_back([&, W] {
      uint32_t Me = GetCurrentThreadId();
      for (int I = 0; I < Rounds; ++I) {
        TQnWriteLockGuard Outer(L);
        EXPECT_TRUE(Outer.Locked());
        TQnReadLockGuard Inner(L);
        EXPECT_EQ(L->OwningThread(), Me);
        ++Counter;
        if ((I + W) % 7 == 0) {
          TQnUnlockAllGuard Away(L); // others run here
          std::this_thread::yield();
        }
        EXPECT_EQ(L->OwningThread(), Me);
        EXPECT_EQ(L->CountLocks(), 2);
        if ((I + W) % 11 == 0) {
          EXPECT_TRUE(Lock->WriteLock());
        }
        ++Counter;
      }
      ++Done;
    });
  std::thread Switcher([&] {
    while (Done.load() < Workers) {
      ActivateLockMonitors();
      std::this_thread::yield();
      DeactivateLockMonitors();
      std::this_thread::yield();
    }
  });
  for (auto& T : Threads)
    T.join();
  Switcher.join();
  UnregisterLockMonitor(Monitor.Get());
  EXPECT_EQ(Counter, 2 * Workers * Rounds);
  EXPECT_EQ(L->OwningThread(), 0u);
  EXPECT_EQ(L->CountLocks(), 0);
  EXPECT_EQ(L->LockMutex().Owner(), 0u);
}

// A release by the owning thread takes a pending refused
// count before its own lock count, whichever thread that refused count belongs to.
TEST(Lock, StopReleaseTakesAnotherThreadsRefusedCountFirst) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  uint32_t Me = GetCurrentThreadId();
  std::atomic<int> Stage{0};
  auto Stop = Lock->StopLock();
  std::thread Refused([&] {
    TQnReadLockGuard Guard(L);
    EXPECT_FALSE(Guard.Locked());
    Stage = 1;
    WaitFor(Stage, 2);
  });
  WaitFor(Stage, 1);
  EXPECT_EQ(L->CountStopLocks(), 1);
  Stop.Reset();
  EXPECT_EQ(L->CountStopLocks(), 0);
  EXPECT_EQ(L->OwningThread(), Me); // still held: the stop's own count is left
  EXPECT_EQ(L->CountLocks(), 1);
  Stage = 2;
  Refused.join(); // its release finds no refused count left and changes nothing
  EXPECT_EQ(L->OwningThread(), Me);
  L->Unlock();
  EXPECT_EQ(L->OwningThread(), 0u);
  EXPECT_EQ(L->LockMutex().Owner(), 0u);
}

// ---- Lock monitors ----

struct TEventRecord {
  TObject* Section;
  uint32_t ThreadID;
  uint8_t Event;
};

class TRecordingMonitor : public TImplements<TInterfacedObject, IQnLockMonitor> {
public:
  explicit TRecordingMonitor(TQnLock** AWatched) : FWatched(AWatched) {}
  void LockEvent(TQnLock* ALock, TObject* ASection, uint32_t ThreadID, uint8_t Event) override {
    // Only the lock under test; before there is one, the creation of the next lock.
    if (ALock != *FWatched && !(*FWatched == nullptr && Event == leCreated)) return;
    std::lock_guard Guard(FSection);
    FEvents.push_back({ASection, ThreadID, Event});
  }
  // The codes recorded since the last call; every record must come from this thread and name
  // ASection (or any section when AnySection).
  std::vector<int> Take(TObject* ASection, bool AnySection = false) {
    std::lock_guard Guard(FSection);
    std::vector<int> Codes;
    TObject* First = FEvents.empty() ? nullptr : FEvents.front().Section;
    for (const TEventRecord& R : FEvents) {
      Codes.push_back(R.Event);
      EXPECT_EQ(R.ThreadID, GetCurrentThreadId());
      EXPECT_EQ(R.Section, AnySection ? First : ASection);
    }
    FEvents.clear();
    return Codes;
  }

private:
  TQnLock** FWatched;
  std::mutex FSection;
  std::vector<TEventRecord> FEvents;
};

class LockMonitors : public testing::Test {
protected:
  void SetUp() override {
    Monitor = TIntfRef<IQnLockMonitor>(New<TRecordingMonitor>(&Watched));
    RegisterLockMonitor(Monitor.Get());
  }
  void TearDown() override { UnregisterLockMonitor(Monitor.Get()); }
  TRecordingMonitor* Recorder() { return static_cast<TRecordingMonitor*>(Monitor.Get()); }

  TQnLock* Watched = nullptr;
  TIntfRef<IQnLockMonitor> Monitor;
};

using Codes = std::vector<int>;

TEST_F(LockMonitors, EventSequencesOfEachSectionKind) {
  ActivateLockMonitors();
  TQnLock* Raw = New<TQnLock>();
  EXPECT_EQ(Recorder()->Take(nullptr), (Codes{1}));
  Watched = Raw;
  TIntfRef<IQnLock> Lock(Raw);
  Lock->ReadLock().Reset();
  EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{7, 8, 9, 10}));
  {
    auto Section = Lock->WriteLock();
    EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{3, 4}));
  }
  EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{5, 6}));
  Lock->StopLock().Reset();
  EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{11, 12}));
  {
    auto Held = Lock->WriteLock();
    Recorder()->Take(nullptr, true);
    Lock->UnlockAll().Reset();
    EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{13, 14}));
  }
  Recorder()->Take(nullptr, true);
  Lock->UnlockAll().Reset(); // also when it had nothing to release
  EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{13, 14}));

  // The guards send the same events with no section object.
  { TQnReadLockGuard Guard(Raw); }
  EXPECT_EQ(Recorder()->Take(nullptr), (Codes{7, 8, 9, 10}));
  { TQnWriteLockGuard Guard(Raw); }
  EXPECT_EQ(Recorder()->Take(nullptr), (Codes{3, 4, 5, 6}));
  { TQnUnlockAllGuard Guard(Raw); }
  EXPECT_EQ(Recorder()->Take(nullptr), (Codes{13, 14}));

  Lock.Reset();
  EXPECT_EQ(Recorder()->Take(nullptr), (Codes{2}));
  DeactivateLockMonitors();
}

TEST_F(LockMonitors, SectionObjectIsReported) {
  TQnLock* Raw = New<TQnLock>();
  TIntfRef<IQnLock> Lock(Raw);
  Watched = Raw;
  ActivateLockMonitors();
  auto* Section = New<TQnSimpleWriteLockSection>(Lock.Get(), nullptr);
  TIntfRef<IQnLockSection> Ref(Section);
  Ref.Reset();
  EXPECT_EQ(Recorder()->Take(Section), (Codes{3, 4, 5, 6}));
  DeactivateLockMonitors();
}

TEST_F(LockMonitors, RefusedSectionDuringAStop) {
  TIntfRef<IQnLock> Lock = NewLock();
  Watched = Lock->Instance();
  std::atomic<int> Stage{0};
  std::thread Stopper([&] {
    auto Stop = Lock->StopLock();
    Stage = 1;
    WaitFor(Stage, 2);
  });
  WaitFor(Stage, 1);
  ActivateLockMonitors();
  EXPECT_FALSE(Lock->ReadLock());
  EXPECT_EQ(Recorder()->Take(nullptr, true), (Codes{7, 8, 9, 10}));
  DeactivateLockMonitors();
  Stage = 2;
  Stopper.join();
}

TEST_F(LockMonitors, NothingIsDeliveredWhileTheCounterIsZero) {
  TIntfRef<IQnLock> Lock = NewLock();
  Watched = Lock->Instance();
  Lock->ReadLock().Reset();
  { TQnWriteLockGuard Guard(Watched); }
  Lock->StopLock().Reset();
  Lock->UnlockAll().Reset();
  ActivateLockMonitors();
  DeactivateLockMonitors();
  Lock->WriteLock().Reset();
  EXPECT_TRUE(Recorder()->Take(nullptr, true).empty());
}

// ---- Cost (run by hand: --gtest_also_run_disabled_tests --gtest_filter=*Timing*) ----

template <class F> double NanosecondsPerCall(F Fn) {
  constexpr int Rounds = 5'000'000;
  auto Start = TClock::now();
  for (int I = 0; I < Rounds; ++I)
    Fn();
  return std::chrono::duration<double, std::nano>(TClock::now() - Start).count() / Rounds;
}

TEST(LockTiming, DISABLED_UncontendedSections) {
  TIntfRef<IQnLock> Lock = NewLock();
  TQnLock* L = Lock->Instance();
  std::printf("write guard take+release: %.1f ns\n",
              NanosecondsPerCall([&] { TQnWriteLockGuard G(L); }));
  {
    TQnWriteLockGuard Outer(L);
    std::printf("re-entry write guard take+release: %.1f ns\n",
                NanosecondsPerCall([&] { TQnWriteLockGuard G(L); }));
  }
  std::printf("unlock-all guard, lock not held: %.1f ns\n",
              NanosecondsPerCall([&] { TQnUnlockAllGuard G(L); }));
  {
    TQnWriteLockGuard Outer(L);
    std::printf("unlock-all guard, lock held: %.1f ns\n",
                NanosecondsPerCall([&] { TQnUnlockAllGuard G(L); }));
  }
  std::printf("IQnLock::WriteLock section take+release: %.1f ns\n",
              NanosecondsPerCall([&] { Lock->WriteLock(); }));
}

} // namespace
