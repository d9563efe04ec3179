// What one delivery costs: heap allocations, and sections taken on the sending pin's lock
// (counted by a lock monitor).
#include "AllocationCounter.h"
#include "PinTestTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace QnHost;

using namespace PinTest;

namespace {

// Sinks linked to one source, with an owner lock on the source.
struct TFanOut {
  explicit TFanOut(int Count) {
    Owner = New<TComponent>(nullptr);
    OwnerLock = TIntfRef<IQnLock>(New<TQnLock>());
    Source =
        New<TTestSource>(Owner, std::initializer_list<TGUID>{IIntStream::IID}, OwnerLock.Get());
    for (int I = 0; I < Count; ++I) {
      Sinks.push_back(New<TIntSink>(nullptr));
      Sinks.back()->Connect(Source);
    }
  }
  ~TFanOut() {
    for (TIntSink* Sink : Sinks)
      Free(Sink);
    Free(Source);
    Free(Owner);
  }
  // The allocations of one delivery, the operation included.
  long AllocationsOfOneDelivery() {
    Source->Send(0); // the thread's pool of operations is warm from here on
    const long Before = CurrentThreadAllocations();
    Source->Send(1);
    return CurrentThreadAllocations() - Before;
  }
  TComponent* Owner;
  TIntfRef<IQnLock> OwnerLock;
  TTestSource* Source;
  std::vector<TIntSink*> Sinks;
};

TEST(DeliveryCost, NoHeapAllocationAtAnySinkCount) {
  for (int Count : {1, 8, 20, 100})
    EXPECT_EQ(TFanOut(Count).AllocationsOfOneDelivery(), 0) << Count << " sinks";
}

// Counts the sections of each kind taken on the watched locks.
class TSectionCounter : public TImplements<TInterfacedObject, IQnLockMonitor> {
public:
  void LockEvent(TQnLock* ALock, TObject*, uint32_t, uint8_t Event) override {
    if (Event == leReadRequested || Event == leWriteRequested || Event == leUnlockAllTaken)
      ++Counts[{ALock, Event}];
  }
  std::map<std::pair<TQnLock*, uint8_t>, int> Counts;
};

// A delivery serves the source's table with no section of the source or of a sink; the owner's
// lock is let go once for the whole fan-out, and only when this thread holds it.
TEST(DeliveryCost, SectionsOfOneDelivery) {
  for (bool HoldingOwner : {false, true}) {
    TFanOut FanOut(3);
    FanOut.Source->Send(0); // the table of the three links is built by the first delivery
    TIntfRef<TSectionCounter> Counter(New<TSectionCounter>());
    std::optional<TQnWriteLockGuard> Owner;
    if (HoldingOwner) Owner.emplace(FanOut.OwnerLock->Instance());
    RegisterLockMonitor(Counter.Get());
    ActivateLockMonitors();
    FanOut.Source->Send(1);
    DeactivateLockMonitors();
    UnregisterLockMonitor(Counter.Get());
    Owner.reset();
    TQnLock* Own = FanOut.Source->Lock();
    EXPECT_EQ((Counter->Counts[{Own, leReadRequested}]), 0);
    EXPECT_EQ((Counter->Counts[{Own, leWriteRequested}]), 0);
    EXPECT_EQ((Counter->Counts[{FanOut.OwnerLock->Instance(), leUnlockAllTaken}]),
              HoldingOwner ? 1 : 0);
    for (TIntSink* Sink : FanOut.Sinks) {
      EXPECT_EQ(Sink->LastValue, 1);
      EXPECT_EQ((Counter->Counts[{Sink->Lock(), leReadRequested}]), 0);
    }
  }
}

} // namespace
