// TQnFanOutSlot: where a source pin publishes the table its deliveries serve. A delivery holds
// the table through its frame with plain stores, no locked instruction; a replaced table is freed
// once no frame of any thread holds it. While the source's links change often, its deliveries
// fence their hold of the table instead, so that the waits of its unlinks and the frees of its
// tables interrupt no other thread. The table itself is the framework's own
// (links/internal/QnFanOutTable.h); the slot is public only because the source pin holds one.
#pragma once

#include "pins/core/QnOnDemand.h"

#include <atomic>
#include <cstdint>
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
  // Whether the current table may serve values sent with no operation (every receiver takes them
  // straight, TQnFanOutTable::ServesValuesOf): one load, for a sender that then holds the table
  // and asks the table itself.
  bool MayServeValues() const {
    return (FWord.load(std::memory_order_relaxed) & ValueTableMark) != 0;
  }
  // The current table, for a caller that holds the source's write section.
  TQnFanOutTable* Current() const;
  // Replaces the table, with the source's write section held; the old one goes once no frame
  // holds it.
  void Publish(TQnFanOutTable* ATable);
  // For a wait for the calls into a receiver just unlinked, with the source's write section
  // held: the tables a delivery may still serve the receiver from, in ATables, and true when the
  // wait may find their holders with fences only (QnWaitForHoldersReleasing); false when it must
  // use the process-wide barrier (QnWaitForCallsReleasing).
  bool TablesToWaitFor(std::vector<const void*>& ATables);
  // Marks the source gone, or notes the unlink of ARecord (null: several records), in every
  // table a delivery may hold, with the source's write section held.
  void MarkSenderGone();
  void NoteUnlink(const void* ARecord);

private:
  // Replaced tables are looked at in batches: each look makes every thread's stores visible.
  static constexpr std::size_t RetiredBatch = 4;
  // The mark of FWord that MayServeValues reads, one of the marks a held word may carry beside
  // its address (QnHoldWordMarks).
  static constexpr uintptr_t ValueTableMark = 2;

  // Whether this wait or free may rely on fenced holds, with the source's write section held:
  // a source that needed the barrier less than a millisecond ago has its holds fenced from now
  // on (the switch costs one barrier), one that needed it longer ago goes back to plain holds.
  bool FencedFromNow();
  // Calls Visit(table) for every table a delivery may hold: the current one, then the replaced
  // ones not yet freed.
  template <class F> void ForEachHoldableTable(F&& Visit) const;

  // The current table, with QnFencedHold while deliveries fence their hold of it, and
  // ValueTableMark while it may serve values sent with no operation.
  std::atomic<uintptr_t> FWord{0};
  // Replaced tables that a frame may still hold; guarded by the source's write section. Made
  // with the first: a source that never replaced a table pays one pointer, and the list's
  // changes write no line next to FWord, which every delivery reads.
  TQnOnDemand<std::vector<void*>> FRetired;
};
