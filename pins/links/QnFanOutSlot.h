// TQnFanOutSlot: where a source pin publishes the table its deliveries serve. A delivery holds
// the table through its frame with plain stores, no locked instruction; a replaced table is freed
// once no frame of any thread holds it. The table itself is the framework's own
// (links/internal/QnFanOutTable.h); the slot is public only because the source pin holds one.
#pragma once

#include <atomic>
#include <vector>

class TQnDeliveryFrame;
class TQnFanOutTable;

class TQnFanOutSlot {
public:
  TQnFanOutSlot() = default;
  // Frees the tables; one that a delivery of this thread still serves (a receiver's event freed
  // the source) goes when that delivery ends. No other thread may be delivering from the source.
  ~TQnFanOutSlot();
  TQnFanOutSlot(const TQnFanOutSlot&) = delete;
  TQnFanOutSlot& operator=(const TQnFanOutSlot&) = delete;

  // The current table (null when none was published), held by AFrame until it ends or holds
  // another. Inline in the delivery path, its only caller.
  inline TQnFanOutTable* Acquire(TQnDeliveryFrame& AFrame);
  // The current table, for a caller that holds the source's write section.
  TQnFanOutTable* Current() const { return FTable.load(std::memory_order_relaxed); }
  // Replaces the table, with the source's write section held; the old one goes once no frame
  // holds it.
  void Publish(TQnFanOutTable* ATable);

private:
  // Replaced tables are looked at in batches: each look makes every thread's stores visible.
  static constexpr std::size_t RetiredBatch = 4;

  std::atomic<TQnFanOutTable*> FTable{nullptr};
  // Replaced tables that a frame may still hold; guarded by the source's write section.
  std::vector<void*> FRetired;
};
