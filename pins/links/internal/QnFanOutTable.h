// The delivery table of a source pin: the receivers one delivery serves, in order, built from the
// source's records when they change and never changed after. A delivery holds one table from its
// start to its end with no section of the source, so links and unlinks on other threads neither
// wait for it nor make it skip a receiver that stays linked.
#pragma once

#include "pins/core/QnPinLock.h"
#include "pins/links/QnSinkPinLists.h"

#include <atomic>
#include <cstdint>
#include <vector>

class TQnSourcePin;

// One receiver: a sink, or the input pin of a converter, served once for all the sinks behind it.
struct TQnFanOutEntry {
  // What a delivery calls: the source's submit function bound to the receiver, or Submit; for an
  // operation of exactly OperationClass, DeliverOperation (when the source bound one).
  TQnBoundSubmit Deliver;
  const QnHost::TClassInfo* OperationClass;
  TQnBoundOperationSubmit DeliverOperation;
  TQnBasicPin* Receiver;
  TQnSubmit SubmitFunction;
  QnHost::TGUID ConnectedID;
  // The records that this receiver serves, in Records.
  int32_t FirstRecord;
  int32_t RecordCount;

  // The submit function with the receiver, for a source that binds none.
  TQnNotifyResult Submit(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                         TQnNotifyState State) const;
};

class TQnFanOutTable {
public:
  // A table of the records in their order, for ASender, whose lock object is ASenderLock (its
  // own destroy lock counts count the source's unlinks and carry its gone mark). ASender binds its
  // submit functions to the receivers (BindSubmit), with its write section held.
  TQnFanOutTable(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords,
                 TQnPinLock* ASenderLock, uint32_t AVersion);
  ~TQnFanOutTable();
  TQnFanOutTable(const TQnFanOutTable&) = delete;
  TQnFanOutTable& operator=(const TQnFanOutTable&) = delete;

  // The receivers in delivery order: Count of them from Entries, up to End.
  int Count() const { return static_cast<int>(FEntries.size()); }
  const TQnFanOutEntry* Entries() const { return FEntries.data(); }
  const TQnFanOutEntry* End() const { return FEntries.data() + FEntries.size(); }
  // The last receiver still linked, which a delivery sends nsLastIteration (receivers unlinked
  // since the table was built stay in it, and never link again); End when none is. The last
  // entry while nothing was unlinked since the build (one load), else found from the end.
  const TQnFanOutEntry* LastLinked() const {
    if (NothingUnlinked()) return FLastEntry;
    for (const TQnFanOutEntry* At = End(); At != Entries();)
      if (RecordsLinked(*--At)) return At;
    return End();
  }
  // Whether the source is not going and one of the receiver's records is still linked: one
  // load of the source's marks while nothing was unlinked since the table was built, the
  // records' marks after that.
  bool StillLinked(const TQnFanOutEntry& AEntry) const {
    const uint32_t Marks = FSender->Marks();
    return Marks == FMarksAtBuild || (!TQnDestroyLockState::GoneIn(Marks) && RecordsLinked(AEntry));
  }
  // The records the receiver serves.
  PQnPinEntry Record(const TQnFanOutEntry& AEntry, int32_t Index) const {
    return FRecords[AEntry.FirstRecord + Index];
  }
  // Whether the source's destruction has begun.
  bool SenderGone() const { return FSender->Gone(); }
  // Whether the table was built from records older than those of AVersion (versions wrap).
  bool OlderThan(uint32_t AVersion) const { return static_cast<int32_t>(AVersion - FVersion) > 0; }
  // Whether a delivery served the table; NoteServed, from each delivery, writes it once.
  bool Served() const { return FServed.load(std::memory_order_relaxed); }
  void NoteServed() const {
    if (!Served()) FServed.store(true, std::memory_order_relaxed);
  }

private:
  bool NothingUnlinked() const { return FSender->Marks() == FMarksAtBuild; }
  bool RecordsLinked(const TQnFanOutEntry& AEntry) const {
    for (int32_t I = 0; I < AEntry.RecordCount; ++I)
      if (!FRecords[AEntry.FirstRecord + I]->Unlinked.load(std::memory_order_relaxed)) return true;
    return false;
  }

  std::vector<TQnFanOutEntry> FEntries;
  const TQnFanOutEntry* FLastEntry; // the last of FEntries, End when there is none
  std::vector<PQnPinEntry> FRecords;
  QnHost::TIntfRef<IQnDestroyLock> FSenderLock; // keeps FSender for the table's life
  const TQnDestroyLockState* FSender;           // the lock object's own: it outlives the sender
  const uint32_t FMarksAtBuild;
  const uint32_t FVersion;
  mutable std::atomic<bool> FServed{false};
};
