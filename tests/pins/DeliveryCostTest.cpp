// What one delivery costs: heap allocations, and sections taken on the sending pin's lock
// (counted by a lock monitor).
#include "AllocationCounter.h"
#include "PinTestTypes.h"

#include <gtest/gtest.h>

#include <map>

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

TEST(DeliveryCost, NoHeapAllocationForAFewSinksAndOneForMany) {
  EXPECT_EQ(TFanOut(1).AllocationsOfOneDelivery(), 0);
  EXPECT_EQ(TFanOut(8).AllocationsOfOneDelivery(), 0);
  EXPECT_EQ(TFanOut(20).AllocationsOfOneDelivery(), 1) << "the snapshot of many sinks";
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

TEST(DeliveryCost, SectionsOfOneDelivery) {
  for (int Count : {1, 3}) {
    TFanOut FanOut(Count);
    TIntfRef<TSectionCounter> Counter(New<TSectionCounter>());
    RegisterLockMonitor(Counter.Get());
    ActivateLockMonitors();
    FanOut.Source->Send(1);
    DeactivateLockMonitors();
    UnregisterLockMonitor(Counter.Get());
    TQnLock* Own = FanOut.Source->Lock();
    TQnLock* Owner = FanOut.OwnerLock->Instance();
    // One read section for the snapshot and one after each call, one write section to re-order,
    // and the owner's lock let go for each call.
    EXPECT_EQ((Counter->Counts[{Own, leReadRequested}]), Count + 1) << Count << " sinks";
    EXPECT_EQ((Counter->Counts[{Own, leWriteRequested}]), 1);
    EXPECT_EQ((Counter->Counts[{Owner, leUnlockAllTaken}]), Count);
    for (TIntSink* Sink : FanOut.Sinks)
      EXPECT_EQ((Counter->Counts[{Sink->Lock(), leReadRequested}]), 0);
  }
}

} // namespace
