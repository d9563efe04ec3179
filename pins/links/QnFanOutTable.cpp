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
  FDetails.reserve(static_cast<std::size_t>(Count));
  FRecords.reserve(static_cast<std::size_t>(Count));
  // The records grouped by receiver: a converter shared by several sinks is served once, at the
  // place of its first sink, and stays served while any of its sinks is linked.
  std::vector<bool> Taken(static_cast<std::size_t>(Count), false);
  for (int I = 0; I < Count; ++I) {
    if (Taken[I]) continue;
    PQnPinEntry First = ARecords[I];
    TQnFanOutDetail Detail{};
    Detail.Receiver = First->ConnectionPin;
    Detail.ConnectedID = First->ConnectedID;
    Detail.SubmitFunction = First->SubmitFunction;
    Detail.FirstRecord = static_cast<int32_t>(FRecords.size());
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
      ++Detail.RecordCount;
    }
    FEntries.push_back({{}, First->ConnectionPin, Detail.RecordCount == 1 ? First : nullptr});
    FDetails.push_back(Detail);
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
  for (int E = 0; E < this->Count(); ++E) {
    TQnFanOutEntry& Entry = FEntries[static_cast<std::size_t>(E)];
    TQnFanOutDetail& Detail = FDetails[static_cast<std::size_t>(E)];
    OneValueClass = OneValueClass && Detail.SubmitFunction;
    if (!Detail.SubmitFunction) continue;
    const int Same = Kept ? Kept->SameReceiver(*this, E, KeptNext) : -1;
    if (Same >= 0) {
      KeptNext = Same + 1;
      const TQnFanOutDetail& Old = Kept->FDetails[static_cast<std::size_t>(Same)];
      Detail.Deliver =
          Old.BindsSubmit() ? TQnBoundSubmit::Of<&TQnFanOutDetail::Submit>(&Detail) : Old.Deliver;
      Detail.OperationClass = Old.OperationClass;
      Detail.DeliverOperation = Old.DeliverOperation;
      Entry.DeliverValue = Kept->FEntries[static_cast<std::size_t>(Same)].DeliverValue;
    } else {
      const TQnBinding Binding =
          ASender->BindSubmit(Detail.Receiver, Detail.ConnectedID, Detail.SubmitFunction);
      Detail.Deliver = Binding.Deliver;
      if (!Detail.Deliver) Detail.Deliver = TQnBoundSubmit::Of<&TQnFanOutDetail::Submit>(&Detail);
      if (Binding.DeliverOperation && Binding.OperationClass) {
        Detail.OperationClass = Binding.OperationClass;
        Detail.DeliverOperation = Binding.DeliverOperation;
        Entry.DeliverValue = Binding.DeliverValue;
      }
    }
    OneValueClass = OneValueClass && Entry.DeliverValue &&
                    (!ValueClass || ValueClass == Detail.OperationClass);
    ValueClass = Detail.OperationClass;
  }
  FValueClass = OneValueClass ? ValueClass : nullptr;
  FLastEntry = FEntries.empty() ? End() : End() - 1;
}

int TQnFanOutTable::SameReceiver(const TQnFanOutTable& ANew, int AEntry, int AFrom) const {
  const TQnFanOutDetail& New = ANew.FDetails[static_cast<std::size_t>(AEntry)];
  const PQnPinEntry Served = ANew.FRecords[static_cast<std::size_t>(New.FirstRecord)];
  const int Until = std::min(Count(), AFrom + KeptLookAhead);
  for (int I = AFrom; I < Until; ++I) {
    const TQnFanOutDetail& Old = FDetails[static_cast<std::size_t>(I)];
    if (FRecords[static_cast<std::size_t>(Old.FirstRecord)] == Served &&
        Old.Receiver == New.Receiver && Old.SubmitFunction == New.SubmitFunction &&
        Old.ConnectedID == New.ConnectedID)
      return I;
  }
  return -1;
}

bool TQnFanOutDetail::BindsSubmit() const {
  // Only Submit is bound to the entry itself.
  return Deliver.Data() == this;
}

TQnNotifyResult TQnFanOutDetail::Submit(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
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
