// An object's lock: plain sections work on the state the object carries, and the counted lock
// object is made only for what needs it, with sections of other threads going on meanwhile.
#include "PinTestTypes.h"
#include "pins/core/QnLockMonitors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace QnHost;
using namespace PinTest;

TEST(ObjectLock, OnlyWhatNeedsTheLockObjectMakesIt) {
  struct TCase {
    const char* What;
    std::function<void(TIntSink*)> Do;
    bool Made;
  };
  const TCase Cases[] = {
      {"nested read, write and unlock-all sections",
       [](TIntSink* Pin) {
         auto Write = Pin->WriteSection();
         auto Read = Pin->ReadSection();
         TQnUnlockAllStateGuard Away(Pin->LockState());
       },
       false},
      {"linking and unlinking",
       [](TIntSink* Pin) {
         TTestSource* Source =
             New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
         Pin->Connect(Source);
         Pin->Disconnect();
         Free(Source);
       },
       false},
      {"a counted section", [](TIntSink* Pin) { EXPECT_TRUE(Pin->ReadLock()); }, true},
      {"the lock asked for", [](TIntSink* Pin) { EXPECT_NE(Pin->Lock(), nullptr); }, true},
      {"the destroy lock as an interface",
       [](TIntSink* Pin) { EXPECT_TRUE(Pin->PinDestroyLockIntf()->Lock()); }, true},
      {"the object's own critical section",
       [](TIntSink* Pin) { TQnCriticalSectionGuard Guard(&Pin->IntLockSection()); }, true},
      {"a section while a lock monitor is active",
       [](TIntSink* Pin) {
         ActivateLockMonitors();
         { auto Read = Pin->ReadSection(); }
         DeactivateLockMonitors();
       },
       true},
      {"another thread that waits for the section",
       [](TIntSink* Pin) {
         std::optional<TQnWriteStateGuard> Write(std::in_place, Pin->LockState());
         std::thread Waiter([Pin] { EXPECT_TRUE(Pin->WriteSection().Locked()); });
         while (!Pin->LockMade())
           std::this_thread::yield();
         Write.reset(); // lets the waiter in
         Waiter.join();
       },
       true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TIntSink* Pin = New<TIntSink>(nullptr);
    EXPECT_FALSE(Pin->LockMade());
    Case.Do(Pin);
    EXPECT_EQ(Pin->LockMade(), Case.Made);
    EXPECT_EQ(Pin->LockState()->OwningThread(), 0u);
    Free(Pin);
  }
}

// Threads that take plain sections on a fresh object while one of them makes the lock object (a
// counted section) and lock monitors come and go: every section stays exclusive, whichever path
// each thread took, and the lock is free at the end.
TEST(ObjectLock, SectionsStayExclusiveWhileTheLockObjectIsMade) {
  struct TNullMonitor : TImplements<TInterfacedObject, IQnLockMonitor> {
    void LockEvent(TQnLock*, TObject*, uint32_t, uint8_t) override {}
  };
  TIntfRef<IQnLockMonitor> Monitor(New<TNullMonitor>());
  RegisterLockMonitor(Monitor.Get());
  constexpr int Objects = 200, Workers = 4, Rounds = 40;
  std::atomic<bool> Stop{false};
  std::thread Switcher([&] {
    while (!Stop.load()) {
      ActivateLockMonitors();
      std::this_thread::yield();
      DeactivateLockMonitors();
      std::this_thread::yield();
    }
  });
  for (int O = 0; O < Objects; ++O) {
    TQnObject* Object = New<TQnObject>();
    int Inside = 0, Entered = 0;
    std::vector<std::thread> Threads;
    for (int W = 0; W < Workers; ++W)
      Threads.emplace_back([&, W] {
        for (int I = 0; I < Rounds; ++I) {
          auto Outer = Object->WriteSection();
          auto Inner = Object->ReadSection();
          EXPECT_EQ(++Inside, 1);
          if ((I + W + O) % 13 == 0) {
            EXPECT_TRUE(Object->WriteLock());
          }
          if ((I + W) % 5 == 0) {
            --Inside;
            {
              TQnUnlockAllStateGuard Away(Object->LockState()); // others run here
              std::this_thread::yield();
            }
            EXPECT_EQ(++Inside, 1);
          }
          ++Entered;
          --Inside;
        }
      });
    for (auto& T : Threads)
      T.join();
    EXPECT_EQ(Entered, Workers * Rounds);
    EXPECT_EQ(Object->LockState()->OwningThread(), 0u);
    Free(Object);
  }
  Stop = true;
  Switcher.join();
  UnregisterLockMonitor(Monitor.Get());
}
