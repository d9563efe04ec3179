#include "pins/links/internal/QnFanOutTable.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/links/QnSourcePin.h"

#include <algorithm>
#include <chrono>

// The table word carries marks in the low bits of the table's address.
static_assert(alignof(TQnFanOutTable) > QnHoldWordMarks);

TQnFanOutTable::TQnFanOutTable(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords,
                               bool ASenderGone, uint32_t AVersion,
                               const TQnFanOutTable* AReplaced)
    : FMarksAtBuild(ASenderGone ? GoneMark : 0), FVersion(AVersion), FMarks(FMarksAtBuild) {
  const int Count = ARecords.Count();
  FEntries.reserve(static_cast<std::size_t>(Count));
  FRecords.reserve(static_cast<std::size_t>(Count));
  // The records grouped by receiver: a converter shared by several sinks is served once, at the
  // place of its first sink, and stays served while any of its sinks is linked.
  std::vector<bool> Taken(static_cast<std::size_t>(Count), false);
  for (int I = 0; I < Count; ++I) {
    if (Taken[I]) continue;
    PQnPinEntry First = ARecords[I];
    TQnFanOutEntry Entry{};
    Entry.Receiver = First->ConnectionPin;
    Entry.ConnectedID = First->ConnectedID;
    Entry.SubmitFunction = First->SubmitFunction;
    Entry.FirstRecord = static_cast<int32_t>(FRecords.size());
    // Only a converter's sinks are looked for further on: a direct sink is its own entry, so a
    // table of direct sinks is built in one pass. A source makes one converter per pair of types,
    // so the converters' passes are few.
    const bool Converter = First->ConnectionPin != First->RealPin;
    for (int J = I; J < (Converter ? Count : I + 1); ++J) {
      PQnPinEntry Record = ARecords[J];
      if (J != I && (Taken[J] || Record->ConnectionPin != First->ConnectionPin)) continue;
      Taken[J] = true;
      Record->AddRef();
      FRecords.push_back(Record);
      ++Entry.RecordCount;
    }
    Entry.OnlyRecord = Entry.RecordCount == 1 ? First : nullptr;
    FEntries.push_back(Entry);
  }
  // Bound once the entries stay where they are. Values go with no operation only when every
  // receiver takes those of one class so (a receiver with no submit function takes none).
  const QnHost::TClassInfo* ValueClass = nullptr;
  bool OneValueClass = true;
  // A receiver that the replaced table served through the same record keeps its binding, so a
  // rebuild after a link or an unlink binds (and reads) only the receivers that changed, not every
  // steady sink again. A binding depends only on the sender and the record's receiver, submit
  // function and data type, which stay as they are for the record's life. A gone sender binds
  // afresh: its class may be changing as it is destroyed.
  const TQnFanOutTable* Kept = ASenderGone ? nullptr : AReplaced;
  int KeptNext = 0;
  for (TQnFanOutEntry& Entry : FEntries) {
    OneValueClass = OneValueClass && Entry.SubmitFunction;
    if (!Entry.SubmitFunction) continue;
    const TQnFanOutEntry* Same = Kept ? Kept->SameReceiver(*this, Entry, KeptNext) : nullptr;
    if (Same) {
      KeptNext = static_cast<int>(Same - Kept->Entries()) + 1;
      Entry.Deliver = Same->BindsSubmit() ? TQnBoundSubmit::Of<&TQnFanOutEntry::Submit>(&Entry)
                                          : Same->Deliver;
      Entry.OperationClass = Same->OperationClass;
      Entry.DeliverOperation = Same->DeliverOperation;
      Entry.DeliverValue = Same->DeliverValue;
    } else {
      const TQnBinding Binding =
          ASender->BindSubmit(Entry.Receiver, Entry.ConnectedID, Entry.SubmitFunction);
      Entry.Deliver = Binding.Deliver;
      if (!Entry.Deliver) Entry.Deliver = TQnBoundSubmit::Of<&TQnFanOutEntry::Submit>(&Entry);
      if (Binding.DeliverOperation && Binding.OperationClass) {
        Entry.OperationClass = Binding.OperationClass;
        Entry.DeliverOperation = Binding.DeliverOperation;
        Entry.DeliverValue = Binding.DeliverValue;
      }
    }
    OneValueClass = OneValueClass && Entry.DeliverValue &&
                    (!ValueClass || ValueClass == Entry.OperationClass);
    ValueClass = Entry.OperationClass;
  }
  FValueClass = OneValueClass ? ValueClass : nullptr;
  FLastEntry = FEntries.empty() ? End() : End() - 1;
}

const TQnFanOutEntry* TQnFanOutTable::SameReceiver(const TQnFanOutTable& ANew,
                                                   const TQnFanOutEntry& AEntry,
                                                   int AFrom) const {
  const PQnPinEntry Served = ANew.Record(AEntry, 0);
  const int Until = std::min(Count(), AFrom + KeptLookAhead);
  for (int I = AFrom; I < Until; ++I) {
    const TQnFanOutEntry& Old = FEntries[static_cast<std::size_t>(I)];
    if (Record(Old, 0) == Served && Old.Receiver == AEntry.Receiver &&
        Old.SubmitFunction == AEntry.SubmitFunction && Old.ConnectedID == AEntry.ConnectedID)
      return &Old;
  }
  return nullptr;
}

bool TQnFanOutEntry::BindsSubmit() const {
  // Only Submit is bound to the entry itself.
  return Deliver.Data() == this;
}

TQnNotifyResult TQnFanOutEntry::Submit(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                       TQnNotifyState State) const {
  return SubmitFunction(Receiver, DataTypeID, Operation, State);
}

TQnFanOutTable::~TQnFanOutTable() {
  for (PQnPinEntry Record : FRecords)
    Record->Release();
}

namespace {

void DeleteTable(void* ATable) {
  delete static_cast<TQnFanOutTable*>(ATable);
}

TQnFanOutTable* TableOf(uintptr_t AWord) {
  return static_cast<TQnFanOutTable*>(TQnDeliveryFrame::HeldObject(AWord));
}

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Barriers closer together than this make a source's holds fenced.
constexpr int64_t FencedBelowNanoseconds = 1'000'000;

} // namespace

template <class F> void TQnFanOutSlot::ForEachHoldableTable(F&& Visit) const {
  if (TQnFanOutTable* Table = Current()) Visit(Table);
  if (const std::vector<void*>* Retired = FRetired.Peek())
    for (void* Table : *Retired)
      Visit(static_cast<TQnFanOutTable*>(Table));
}

TQnFanOutSlot::~TQnFanOutSlot() {
  ForEachHoldableTable(
      [](TQnFanOutTable* Table) { QnFreeWhenThisThreadLetsGo(Table, DeleteTable); });
}

TQnFanOutTable* TQnFanOutSlot::Current() const {
  return TableOf(FWord.load(std::memory_order_relaxed));
}

void TQnFanOutSlot::Publish(TQnFanOutTable* ATable) {
  const uintptr_t Word = FWord.load(std::memory_order_relaxed);
  // The new table keeps the way its holds are made, and the time of the last barrier.
  if (TQnFanOutTable* Replaced = TableOf(Word)) {
    ATable->BarrierAt = Replaced->BarrierAt;
    FRetired.Get().push_back(Replaced);
  }
  FWord.exchange(reinterpret_cast<uintptr_t>(ATable) | (Word & QnFencedHold) |
                     (ATable->ServesValues() ? ValueTableMark : 0),
                 std::memory_order_acq_rel);
  if (std::vector<void*>* Retired = FRetired.Peek(); Retired && Retired->size() >= RetiredBatch)
    QnFreeUnheld(*Retired, DeleteTable, FencedFromNow());
}

void TQnFanOutSlot::MarkSenderGone() {
  ForEachHoldableTable([](TQnFanOutTable* Table) { Table->MarkSenderGone(); });
}

void TQnFanOutSlot::NoteUnlink(const void* ARecord) {
  ForEachHoldableTable([ARecord](TQnFanOutTable* Table) { Table->NoteUnlink(ARecord); });
}

bool TQnFanOutSlot::TablesToWaitFor(std::vector<const void*>& ATables) {
  // Without a table no delivery holds one: those that begin build one without the receiver.
  ForEachHoldableTable([&ATables](TQnFanOutTable* Table) { ATables.push_back(Table); });
  return ATables.empty() || FencedFromNow();
}

bool TQnFanOutSlot::FencedFromNow() {
  const uintptr_t Word = FWord.load(std::memory_order_relaxed);
  TQnFanOutTable* Table = TableOf(Word);
  const int64_t Now = SteadyNanoseconds();
  const bool Often = Now - Table->BarrierAt < FencedBelowNanoseconds;
  Table->BarrierAt = Now;
  if (Often == ((Word & QnFencedHold) != 0)) return Often;
  if (!Often) {
    FWord.store(Word & ~QnFencedHold, std::memory_order_release);
    return false;
  }
  // Frames that hold a table unfenced made their holds before this barrier, and are seen after
  // it; every later hold sees the mark and fences.
  FWord.store(Word | QnFencedHold, std::memory_order_release);
  QnMakeHoldsVisible();
  return true;
}
