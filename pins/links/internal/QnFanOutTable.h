// The delivery table of a source pin: the receivers one delivery serves, in order, built from the
// source's records when they change and never changed after. A delivery holds one table from its
// start to its end with no section of the source, so links and unlinks on other threads neither
// wait for it nor make it skip a receiver that stays linked.
#pragma once

#include "pins/links/QnSinkPinLists.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

class TQnSourcePin;

// One receiver: a sink, or the input pin of a converter, served once for all the sinks behind it.
// Only what a delivery of values reads, so that two entries share a line: a table is new after
// each link, and a sender on another thread reads each of its lines from the linking thread.
struct TQnFanOutEntry {
  // For a value of the table's value class sent with no operation (when the source bound one).
  TQnBoundValueSubmit DeliverValue;
  TQnBasicPin* Receiver;
  // The receiver's record when it serves one, else null: the check after one unlink compares it
  // with the unlinked record and reads no other line.
  const TQnPinEntry* OnlyRecord;
};

// The rest of what the table knows of an entry's receiver, at the same index: what a delivery of
// an operation calls, and the records it serves.
struct TQnFanOutDetail {
  // For an operation of exactly OperationClass, DeliverOperation (when the source bound one); else
  // the source's submit function bound to the receiver, or Submit.
  const QnHost::TClassInfo* OperationClass;
  TQnBoundOperationSubmit DeliverOperation;
  TQnBoundSubmit Deliver;
  QnHost::TGUID ConnectedID;
  TQnSubmit SubmitFunction;
  TQnBasicPin* Receiver;
  // The records that this receiver serves, in Records.
  int32_t FirstRecord;
  int32_t RecordCount;

  // Whether Deliver is Submit for this entry (the source bound nothing to the receiver).
  bool BindsSubmit() const;
  // The submit function with the receiver, for a source that binds none.
  TQnNotifyResult Submit(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                         TQnNotifyState State) const;
};

// Allocates the entries from the start of a cache line, so that they take the fewest lines.
template <class T> struct TQnLineAllocator {
  using value_type = T;
  TQnLineAllocator() = default;
  template <class U> TQnLineAllocator(const TQnLineAllocator<U>&) {}
  T* allocate(std::size_t Count) {
    return static_cast<T*>(::operator new(Count * sizeof(T), std::align_val_t{64}));
  }
  void deallocate(T* At, std::size_t) { ::operator delete(At, std::align_val_t{64}); }
  template <class U> bool operator==(const TQnLineAllocator<U>&) const { return true; }
};

class TQnFanOutTable {
public:
  // A table of the records in their order, for ASender, gone or not. ASender binds its submit
  // functions to the receivers (BindSubmit), with its write section held, but for those that
  // AReplaced (the table this one replaces, or null) served through the same record: they keep
  // the binding they had.
  TQnFanOutTable(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords, bool ASenderGone,
                 uint32_t AVersion, const TQnFanOutTable* AReplaced);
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
    const uint32_t Marks = FMarks.load(std::memory_order_acquire);
    if (Marks == FMarksAtBuild) return FLastEntry;
    for (const TQnFanOutEntry* At = End(); At != Entries();)
      if (RecordsLinked(*--At, Marks)) return At;
    return End();
  }
  // Whether the source is not going and one of the receiver's records is still linked: one
  // load of the table's marks while nothing was unlinked since the table was built; after one
  // unlink, the entry's own record compared with the one unlinked (an entry of several records
  // stays linked); the records' marks after more. The marks are the table's own, so a delivery
  // reads no line that the source's lock or a linking thread's counting of records writes.
  bool StillLinked(const TQnFanOutEntry& AEntry) const {
    const uint32_t Marks = FMarks.load(std::memory_order_acquire);
    return Marks == FMarksAtBuild || (!(Marks & GoneMark) && RecordsLinked(AEntry, Marks));
  }
  // The rest of what the table knows of the entry's receiver.
  const TQnFanOutDetail& Detail(const TQnFanOutEntry& AEntry) const {
    return FDetails[static_cast<std::size_t>(&AEntry - FEntries.data())];
  }
  // The records the receiver serves.
  PQnPinEntry Record(const TQnFanOutEntry& AEntry, int32_t Index) const {
    return FRecords[Detail(AEntry).FirstRecord + Index];
  }
  // Whether the source's destruction has begun.
  bool SenderGone() const { return (FMarks.load(std::memory_order_acquire) & GoneMark) != 0; }
  // With the source's write section held: the source's destruction has begun, and ARecord (null:
  // several records at once) was marked unlinked.
  void MarkSenderGone() {
    FMarks.store(FMarks.load(std::memory_order_relaxed) | GoneMark, std::memory_order_release);
  }
  void NoteUnlink(const void* ARecord) {
    const uint32_t Marks = FMarks.load(std::memory_order_relaxed);
    if (Marks == FMarksAtBuild) FFirstUnlinked.store(ARecord, std::memory_order_relaxed);
    FMarks.store(Marks + UnlinkStep, std::memory_order_release);
  }
  // Whether a delivery may send a value of the operation class AClass with no operation and no
  // state: every receiver takes such values straight (TQnBinding::DeliverValue), or there is none.
  bool ServesValuesOf(const QnHost::TClassInfo* AClass) const {
    return AClass == FValueClass || FEntries.empty();
  }
  // The same for the one class the receivers take, whichever it is: the mark the source's table
  // word carries for the table.
  bool ServesValues() const { return FValueClass || FEntries.empty(); }
  // Whether the table was built from records older than those of AVersion (versions wrap).
  bool OlderThan(uint32_t AVersion) const { return static_cast<int32_t>(AVersion - FVersion) > 0; }
  // Whether a delivery served the table; NoteServed, from each delivery, writes it once.
  bool Served() const { return FServed.load(std::memory_order_relaxed); }
  void NoteServed() const {
    if (!Served()) FServed.store(true, std::memory_order_relaxed);
  }

private:
  // The gone mark is the lowest bit of the marks; the unlinks since the build count above it.
  static constexpr uint32_t GoneMark = 1;
  static constexpr uint32_t UnlinkStep = 2;

  // How many entries from its old place a receiver is looked for in the replaced table: the
  // unlinks between two builds, and the links and re-orders that one build follows, move few.
  static constexpr int KeptLookAhead = 4;

  // The index of the entry of this (the replaced) table, from index AFrom on, that served the
  // receiver of the entry at AEntry of ANew through the same first record; -1 when none near
  // AFrom did.
  int SameReceiver(const TQnFanOutTable& ANew, int AEntry, int AFrom) const;

  bool RecordsLinked(const TQnFanOutEntry& AEntry, uint32_t AMarks) const {
    // One unlink since the build: the entry's records are compared with it, not read (their
    // lines change as a linking thread counts them into its tables).
    if (AMarks == FMarksAtBuild + UnlinkStep)
      if (const void* Only = FFirstUnlinked.load(std::memory_order_relaxed))
        return AEntry.OnlyRecord != Only;
    const TQnFanOutDetail& Of = Detail(AEntry);
    for (int32_t I = 0; I < Of.RecordCount; ++I)
      if (!FRecords[Of.FirstRecord + I]->Unlinked.load(std::memory_order_relaxed)) return true;
    return false;
  }

  // What every delivery reads comes first, on the table's first line.
  std::vector<TQnFanOutEntry, TQnLineAllocator<TQnFanOutEntry>> FEntries;
  const TQnFanOutEntry* FLastEntry; // the last of FEntries, End when there is none
  // The class whose values every receiver takes with no operation; null when some receiver takes
  // none, or they take different classes.
  const QnHost::TClassInfo* FValueClass = nullptr;
  const uint32_t FMarksAtBuild;
  const uint32_t FVersion;
  // The gone mark and the unlinks since the build, and the record of the first such unlink
  // (written before the marks count it, never after).
  std::atomic<uint32_t> FMarks;
  mutable std::atomic<bool> FServed{false};
  std::atomic<const void*> FFirstUnlinked{nullptr};
  std::vector<TQnFanOutDetail> FDetails;
  std::vector<PQnPinEntry> FRecords;

public:
  // When a wait or a free for the source last needed the process-wide barrier (steady clock,
  // nanoseconds), carried from table to table; guarded by the source's write section. A cache
  // line away from what deliveries read: it changes with each unlink.
  alignas(64) int64_t BarrierAt = 0;
};
