// The delivery table of a source pin: the receivers one delivery serves, in order, built from the
// source's records when they change and never changed after. A delivery holds one table from its
// start to its end with no section of the source, so links and unlinks on other threads neither
// wait for it nor make it skip a receiver that stays linked.
#pragma once

#include "pins/links/QnSinkPinLists.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// A run of receivers in delivery order with their records, built once and shared by the tables
// that serve those receivers first: a table built after a link or an unlink takes the run of the
// table it replaces when its records begin with the run's, so a sender on another thread finds
// those lines unchanged and fetches only the new table's own. Held by the tables that serve it.
class TQnFanOutRun {
public:
  TQnFanOutRun() = default;
  ~TQnFanOutRun();
  TQnFanOutRun(const TQnFanOutRun&) = delete;
  TQnFanOutRun& operator=(const TQnFanOutRun&) = delete;

  // One more table serves the run, and one fewer: the run goes with its last.
  void AddRef() { FHolders.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (FHolders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  std::vector<TQnFanOutEntry, TQnLineAllocator<TQnFanOutEntry>> Entries;
  std::vector<TQnFanOutDetail> Details; // at the index of each entry
  std::vector<PQnPinEntry> Records;     // the records the entries serve, each counted
  // The class whose values every receiver of the run takes with no operation (null when some
  // takes none, or they take different classes), and whether the run may begin another table: each
  // entry serves one direct sink, so no record of a later link joins one of its entries.
  const QnHost::TClassInfo* ValueClass = nullptr;
  bool OneValueClass = true;
  bool Shareable = true;

private:
  std::atomic<int32_t> FHolders{1};
};

// Where a receiver sits in a table: its run (0, the first, shared with other tables when the
// table has two) and its entry; a null entry when there is none.
struct TQnFanOutPlace {
  int Run;
  const TQnFanOutEntry* At;
};

class TQnFanOutTable {
public:
  // A table of the records in their order, for ASender, gone or not. It begins with the first run
  // of AReplaced (the table this one replaces, or null) when the records begin with that run's and
  // the sender is not gone; the others are its own. ASender binds its submit functions to those
  // receivers (BindSubmit), with its write section held, but for those that AReplaced served
  // through the same record: they keep the binding they had.
  TQnFanOutTable(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords, bool ASenderGone,
                 uint32_t AVersion, const TQnFanOutTable* AReplaced);
  ~TQnFanOutTable();
  TQnFanOutTable(const TQnFanOutTable&) = delete;
  TQnFanOutTable& operator=(const TQnFanOutTable&) = delete;

  // Calls Serve(Entry) for each receiver in delivery order while it returns true; false when one
  // returned false. A loop for each run, so that the loop of the first keeps what it had.
  template <class F> [[gnu::always_inline]] bool ServeEach(F&& Serve) const {
    for (const TQnFanOutEntry *At = FBegin[0], *const End = FEnd[0]; At != End; ++At)
      if (!Serve(*At)) return false;
    if (FRunCount == 1) return true;
    for (const TQnFanOutEntry *At = FBegin[1], *const End = FEnd[1]; At != End; ++At)
      if (!Serve(*At)) return false;
    return true;
  }
  // Calls Serve(Entry, Detail, Last) for each receiver in delivery order, with the rest of what
  // the table knows of it, up to the last one still linked (LastLinked), with Last true for that
  // one only, while it returns true; false when one returned false. The details are walked beside
  // the entries, and a loop for each run ends at that receiver, so that no loop compares each
  // receiver with the last.
  template <class F> [[gnu::always_inline]] bool ServeUpToLastLinked(F&& Serve) const {
    const TQnFanOutPlace Last = LastLinked();
    if (!Last.At) return true;
    const TQnFanOutDetail* Of = FDetails[0];
    if (Last.Run == 0) {
      for (const TQnFanOutEntry* At = FBegin[0]; At != Last.At; ++At, ++Of)
        if (!Serve(*At, *Of, false)) return false;
      return Serve(*Last.At, *Of, true);
    }
    for (const TQnFanOutEntry *At = FBegin[0], *const End = FEnd[0]; At != End; ++At, ++Of)
      if (!Serve(*At, *Of, false)) return false;
    Of = FDetails[1];
    for (const TQnFanOutEntry* At = FBegin[1]; At != Last.At; ++At, ++Of)
      if (!Serve(*At, *Of, false)) return false;
    return Serve(*Last.At, *Of, true);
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
    return Detail(RunOf(AEntry), AEntry);
  }
  // The records the receiver serves.
  PQnPinEntry Record(const TQnFanOutEntry& AEntry, int32_t Index) const {
    const int Run = RunOf(AEntry);
    return FRecords[Run][Detail(Run, AEntry).FirstRecord + Index];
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
  // state: every receiver takes such values straight (TQnBinding::DeliverValue), or there is none,
  // and the records did not change since the build (MarkOutdated). One comparison when it may.
  bool ServesValuesOf(const QnHost::TClassInfo* AClass) const {
    return AClass == FValueClass.load(std::memory_order_relaxed) ||
           FServesEveryClass.load(std::memory_order_relaxed);
  }
  // The same for the one class the receivers take, whichever it is: the mark the source's table
  // word carries for the table.
  bool ServesValues() const {
    return FValueClass.load(std::memory_order_relaxed) ||
           FServesEveryClass.load(std::memory_order_relaxed);
  }
  // With the source's write section held, once the records changed and this table, still the
  // current one, is left for the next delivery to replace: it serves values no longer, so that a
  // delivery of values needs no check of the records' version (the delivery of an operation,
  // which checks it, replaces the table).
  void MarkOutdated() {
    FValueClass.store(nullptr, std::memory_order_relaxed);
    FServesEveryClass.store(false, std::memory_order_relaxed);
  }
  // Whether the table was built from records older than those of AVersion (versions wrap).
  bool OlderThan(uint32_t AVersion) const { return static_cast<int32_t>(AVersion - FVersion) > 0; }
  // With the source's write section held, once a record changed its data type in place: a table
  // that replaces this one builds every entry anew, and binds the receivers again.
  void StopSharing() { FSharing = false; }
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

  // The last receiver still linked, which a delivery sends nsLastIteration (receivers unlinked
  // since the table was built stay in it, and never link again); a null entry when none is. The
  // last entry while nothing was unlinked since the build (one load), else found from the end.
  TQnFanOutPlace LastLinked() const {
    const uint32_t Marks = FMarks.load(std::memory_order_acquire);
    if (Marks == FMarksAtBuild) return {FRunCount - 1, FLastEntry};
    for (int Run = FRunCount - 1; Run >= 0; --Run)
      for (const TQnFanOutEntry* At = FEnd[Run]; At != FBegin[Run];)
        if (RecordsLinked(*--At, Marks)) return {Run, At};
    return {0, nullptr};
  }
  // The rest of what the table knows of the entry's receiver in the run ARun.
  const TQnFanOutDetail& Detail(int ARun, const TQnFanOutEntry& AEntry) const {
    return FDetails[ARun][&AEntry - FBegin[ARun]];
  }
  // The receivers in both runs (a table of one run has its second empty).
  int Count() const { return static_cast<int>((FEnd[0] - FBegin[0]) + (FEnd[1] - FBegin[1])); }
  // The run that holds AEntry.
  int RunOf(const TQnFanOutEntry& AEntry) const {
    const std::less<const TQnFanOutEntry*> Before;
    return FRunCount == 2 && !Before(&AEntry, FBegin[1]) && Before(&AEntry, FEnd[1]) ? 1 : 0;
  }
  // The place of the receiver at AIndex, counted through both runs.
  TQnFanOutPlace PlaceAt(int AIndex) const;
  // Whether ARun may begin a table of ARecords: it may begin one, and its entries serve the first
  // of ARecords. It reads none of the records, whose lines may lie next to those of the sinks a
  // sender writes into: a record changes its data type in place only after StopSharing.
  static bool Begins(const TQnFanOutRun& ARun, const TQnSinkPinEntryList& ARecords);
  // The table's own run of ARecords from AFrom on, bound as the constructor says.
  TQnFanOutRun* NewRun(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords, int AFrom,
                       const TQnFanOutTable* AKept);

  // The index of the entry of this (the replaced) table, from index AFrom on, that served the
  // receiver of ADetail (whose first record is ARecord) through the same record; -1 when none
  // near AFrom did.
  int SameReceiver(const TQnFanOutDetail& ADetail, PQnPinEntry ARecord, int AFrom) const;

  bool RecordsLinked(const TQnFanOutEntry& AEntry, uint32_t AMarks) const {
    // One unlink since the build: the entry's records are compared with it, not read (their
    // lines change as a linking thread counts them into its tables).
    if (AMarks == FMarksAtBuild + UnlinkStep)
      if (const void* Only = FFirstUnlinked.load(std::memory_order_relaxed))
        return AEntry.OnlyRecord != Only;
    const int Run = RunOf(AEntry);
    const TQnFanOutDetail& Of = Detail(Run, AEntry);
    for (int32_t I = 0; I < Of.RecordCount; ++I)
      if (!FRecords[Run][Of.FirstRecord + I]->Unlinked.load(std::memory_order_relaxed)) return true;
    return false;
  }

  // What every delivery of values reads comes first, on the table's first line: the runs' entries
  // (a table of one run begins and ends its second where its first ends).
  const TQnFanOutEntry* FBegin[2] = {};
  const TQnFanOutEntry* FEnd[2] = {};
  // The class whose values every receiver takes with no operation; null when some receiver takes
  // none, or they take different classes; and whether values of any class go (there is no
  // receiver). Both cleared by MarkOutdated.
  std::atomic<const QnHost::TClassInfo*> FValueClass{nullptr};
  // The gone mark and the unlinks since the build, and the record of the first such unlink
  // (written before the marks count it, never after).
  const uint32_t FMarksAtBuild;
  std::atomic<uint32_t> FMarks;
  std::atomic<const void*> FFirstUnlinked{nullptr};
  mutable std::atomic<bool> FServed{false};
  std::atomic<bool> FServesEveryClass{false};
  uint8_t FRunCount = 1;
  // What only a delivery of an operation reads follows.
  const uint32_t FVersion;
  const TQnFanOutEntry* FLastEntry = nullptr; // the last of the last run, null when there is none
  // The runs' details and records, at the index of each entry; and the runs themselves: the first,
  // shared with the replaced table when there are two, then the table's own.
  const TQnFanOutDetail* FDetails[2] = {};
  const PQnPinEntry* FRecords[2] = {};
  TQnFanOutRun* FRuns[2] = {};
  // Whether a table that replaces this one may take its runs and bindings; guarded by the source's
  // write section.
  bool FSharing = true;

public:
  // When a wait or a free for the source last needed the process-wide barrier (steady clock,
  // nanoseconds), carried from table to table; guarded by the source's write section. A cache
  // line away from what deliveries read: it changes with each unlink.
  alignas(64) int64_t BarrierAt = 0;
};
