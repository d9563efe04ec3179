// The destroy lock, with real threads.
#include "pins/core/QnDestroyLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace QnHost;

namespace {

using namespace std::chrono_literals;

TIntfRef<IQnDestroyLock> NewDestroyLock() {
  return TIntfRef<IQnDestroyLock>(New<TQnDestroyLock>());
}

// Waits for at least Value, so a stage that has already moved on still ends the wait.
void WaitFor(const std::atomic<int>& Stage, int Value) {
  while (Stage.load() < Value)
    std::this_thread::sleep_for(1ms);
}

TEST(DestroyLock, UseSectionCountsAndIsRefusedWhileDestroying) {
  TIntfRef<IQnDestroyLock> Lock = NewDestroyLock();
  TQnDestroyLockState* L = Lock->Instance();
  {
    auto Use = Lock->Lock();
    EXPECT_TRUE(Use);
    EXPECT_EQ(L->LockCounter(), 1);
    // The guard works on the raw state but adds to the same counter as the section, hence 1 + 1 =
    // 2.
    TQnDestroyUseGuard Guard(L);
    EXPECT_TRUE(Guard.Granted());
    EXPECT_EQ(L->LockCounter(), 2);
  }
  EXPECT_EQ(L->LockCounter(), 0);
  {
    auto Destroy = Lock->DestroyLock();
    EXPECT_FALSE(Lock->Lock());
    TQnDestroyUseGuard Guard(L);
    EXPECT_FALSE(Guard.Granted());
    // Checked while the refused guard is still in scope: a refusal leaves no count behind.
    EXPECT_EQ(L->LockCounter(), 0);
  }
  EXPECT_TRUE(Lock->Lock());
  EXPECT_FALSE(TQnDestroyUseGuard(nullptr).Granted());
}

TEST(DestroyLock, UseSectionKeepsTheLockAlive) {
  TIntfRef<IQnDestroyLock> Lock = NewDestroyLock();
  TQnDestroyLockState* L = Lock->Instance();
  auto Use = Lock->Lock();
  Lock.Reset(); // the object that owned the lock is gone
  // L is a raw pointer, valid here only because Use still holds the lock; it must not be read
  // after the reset below.
  EXPECT_EQ(L->LockCounter(), 1);
  Use.Reset(); // the section still finds its counter, then frees the lock
}

TEST(DestroyLock, DestroyWaitsForUseSectionsOnOtherThreadsAndRefusesNewOnes) {
  for (bool UseGuard : {false, true}) {
    SCOPED_TRACE(UseGuard ? "guard" : "section");
    TIntfRef<IQnDestroyLock> Lock = NewDestroyLock();
    TQnDestroyLockState* L = Lock->Instance();
    std::atomic<int> Stage{0};
    std::atomic<int> Released{0};
    std::atomic<bool> Destroyed{false};
    // Released is raised before Guard leaves scope, so a destroyer that waited for both counts
    // must read 2.
    auto User = [&](std::chrono::milliseconds Hold) {
      TQnDestroyUseGuard Guard(L);
      EXPECT_TRUE(Guard.Granted());
      ++Stage;
      WaitFor(Stage, 4); // the main thread saw the destroyer waiting
      std::this_thread::sleep_for(Hold);
      EXPECT_FALSE(Destroyed);
      ++Released;
    };
    // The unequal holds make one section end while the other is still open, so waiting for only
    // the first would fail the checks.
    std::thread User1(User, 20ms), User2(User, 60ms);
    // Both users must be granted before the destroyer starts, or one of them could be refused.
    WaitFor(Stage, 2);
    std::thread Destroyer([&] {
      ++Stage;
      if (UseGuard) {
        TQnDestroyGuard Guard(L);
        Destroyed = true;
        EXPECT_EQ(Released, 2);
        EXPECT_FALSE(Lock->Lock()); // refused from now on
      } else {
        auto Section = Lock->DestroyLock();
        Destroyed = true;
        EXPECT_EQ(Released, 2);
        EXPECT_FALSE(Lock->Lock());
      }
    });
    // While the destroyer waits, new use sections are refused already.
    while (L->Destroying() == 0)
      std::this_thread::yield();
    EXPECT_FALSE(Lock->Lock());
    EXPECT_FALSE(Destroyed);
    // Stage goes 2 from the users, 3 from the destroyer, 4 here, which lets the users finish.
    ++Stage;
    User1.join();
    User2.join();
    Destroyer.join();
    EXPECT_TRUE(Destroyed);
    EXPECT_EQ(L->Destroying(), 0);
    EXPECT_EQ(L->LockCounter(), 0);
  }
}

TEST(DestroyLock, DestroySectionsNestAndUnlockSectionLiftsThem) {
  TIntfRef<IQnDestroyLock> Lock = NewDestroyLock();
  TQnDestroyLockState* L = Lock->Instance();
  auto D1 = Lock->DestroyLock();
  {
    TQnDestroyGuard D2(L);
    EXPECT_EQ(L->Destroying(), 2);
    {
      // Lifts both levels at once, 2 to 0, and puts both back when the block ends.
      auto Unlock = Lock->DestroyUnlockLock();
      EXPECT_EQ(L->Destroying(), 0);
      // Declared after Unlock, so it is released first, before the destroy levels return.
      auto Use = Lock->Lock();
      EXPECT_TRUE(Use);
    }
    EXPECT_EQ(L->Destroying(), 2);
    EXPECT_FALSE(Lock->Lock());
  }
  EXPECT_EQ(L->Destroying(), 1);
  D1.Reset();
  EXPECT_EQ(L->Destroying(), 0);
}

} // namespace
