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
    : FMarksAtBuild(ASenderGone ? GoneMark : 0), FMarks(FMarksAtBuild), FVersion(AVersion) {
  // A gone sender builds afresh: its class may be changing as it is destroyed.
  const TQnFanOutTable* Kept =
      ASenderGone || !AReplaced || !AReplaced->FSharing ? nullptr : AReplaced;
  int From = 0;
  if (TQnFanOutRun* First = Kept ? Kept->FRuns[0] : nullptr; First && Begins(*First, ARecords)) {
    First->AddRef();
    FRuns[0] = First;
    FRunCount = 2;
    From = static_cast<int>(First->Entries.size());
  }
  TQnFanOutRun* Own = NewRun(ASender, ARecords, From, Kept);
  // A shared run with nothing after it is the table's one run.
  if (FRunCount == 2 && Own->Entries.empty()) {
    Own->Release();
    FRunCount = 1;
  } else {
    FRuns[FRunCount - 1] = Own;
  }
  for (int Run = 0; Run < FRunCount; ++Run) {
    FBegin[Run] = FRuns[Run]->Entries.data();
    FEnd[Run] = FRuns[Run]->Entries.data() + FRuns[Run]->Entries.size();
    FDetails[Run] = FRuns[Run]->Details.data();
    FRecords[Run] = FRuns[Run]->Records.data();
  }
  if (FRunCount == 1) FBegin[1] = FEnd[1] = FEnd[0];
  // The last run has entries unless the table has none.
  if (FBegin[0] != FEnd[0]) FLastEntry = FEnd[1] - 1;
  // Values go with no operation only when every receiver takes those of one class so.
  const TQnFanOutRun* First = FRuns[0];
  const TQnFanOutRun* Last = FRuns[FRunCount - 1];
  const bool OneClass =
      First->OneValueClass && Last->OneValueClass && First->ValueClass == Last->ValueClass;
  FValueClass.store(OneClass ? First->ValueClass : nullptr, std::memory_order_relaxed);
  FServesEveryClass.store(FBegin[0] == FEnd[0], std::memory_order_relaxed);
}

bool TQnFanOutTable::Begins(const TQnFanOutRun& ARun, const TQnSinkPinEntryList& ARecords) {
  const int Count = static_cast<int>(ARun.Entries.size());
  if (!ARun.Shareable || Count == 0 || Count > ARecords.Count()) return false;
  // A record's receiver stays as it was made.
  for (int I = 0; I < Count; ++I)
    if (ARun.Records[static_cast<std::size_t>(I)] != ARecords[I]) return false;
  return true;
}

TQnFanOutRun* TQnFanOutTable::NewRun(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords,
                                     int AFrom, const TQnFanOutTable* AKept) {
  auto* Run = new TQnFanOutRun;
  const int Count = ARecords.Count();
  const auto Size = static_cast<std::size_t>(Count - AFrom);
  Run->Entries.reserve(Size);
  Run->Details.reserve(Size);
  Run->Records.reserve(Size);
  // The records grouped by receiver: a converter shared by several sinks is served once, at the
  // place of its first sink, and stays served while any of its sinks is linked.
  std::vector<bool> Taken(Size, false);
  for (int I = AFrom; I < Count; ++I) {
    if (Taken[static_cast<std::size_t>(I - AFrom)]) continue;
    PQnPinEntry First = ARecords[I];
    TQnFanOutDetail Detail{};
    Detail.Receiver = First->ConnectionPin;
    Detail.ConnectedID = First->ConnectedID;
    Detail.SubmitFunction = First->SubmitFunction;
    Detail.FirstRecord = static_cast<int32_t>(Run->Records.size());
    // Only a converter's sinks are looked for further on: a direct sink is its own entry, so a
    // table of direct sinks is built in one pass. A source makes one converter per pair of types,
    // so the converters' passes are few.
    const bool Converter = First->ConnectionPin != First->RealPin;
    Run->Shareable = Run->Shareable && !Converter;
    for (int J = I; J < (Converter ? Count : I + 1); ++J) {
      PQnPinEntry Record = ARecords[J];
      if (J != I && (Taken[static_cast<std::size_t>(J - AFrom)] ||
                     Record->ConnectionPin != First->ConnectionPin))
        continue;
      Taken[static_cast<std::size_t>(J - AFrom)] = true;
      Record->AddRef();
      Run->Records.push_back(Record);
      ++Detail.RecordCount;
    }
    Run->Entries.push_back({{}, First->ConnectionPin, Detail.RecordCount == 1 ? First : nullptr});
    Run->Details.push_back(Detail);
  }
  // Bound once the entries stay where they are. A receiver that the replaced table served through
  // the same record keeps its binding, so a rebuild after a link or an unlink binds (and reads)
  // only the receivers that changed. A binding depends only on the sender and the record's
  // receiver, submit function and data type. A receiver with no submit function takes no values.
  int KeptNext = 0;
  for (std::size_t E = 0; E < Run->Entries.size(); ++E) {
    TQnFanOutEntry& Entry = Run->Entries[E];
    TQnFanOutDetail& Detail = Run->Details[E];
    Run->OneValueClass = Run->OneValueClass && Detail.SubmitFunction;
    if (!Detail.SubmitFunction) continue;
    const PQnPinEntry Record = Run->Records[static_cast<std::size_t>(Detail.FirstRecord)];
    const int Same = AKept ? AKept->SameReceiver(Detail, Record, KeptNext) : -1;
    if (Same >= 0) {
      KeptNext = Same + 1;
      const TQnFanOutPlace OldPlace = AKept->PlaceAt(Same);
      const TQnFanOutDetail& Old = AKept->Detail(OldPlace.Run, *OldPlace.At);
      Detail.Deliver =
          Old.BindsSubmit() ? TQnBoundSubmit::Of<&TQnFanOutDetail::Submit>(&Detail) : Old.Deliver;
      Detail.OperationClass = Old.OperationClass;
      Detail.DeliverOperation = Old.DeliverOperation;
      Entry.DeliverValue = OldPlace.At->DeliverValue;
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
    Run->OneValueClass = Run->OneValueClass && Entry.DeliverValue &&
                         (!Run->ValueClass || Run->ValueClass == Detail.OperationClass);
    Run->ValueClass = Detail.OperationClass;
  }
  if (!Run->OneValueClass) Run->ValueClass = nullptr;
  return Run;
}

TQnFanOutPlace TQnFanOutTable::PlaceAt(int AIndex) const {
  const auto InFirst = static_cast<int>(FEnd[0] - FBegin[0]);
  return AIndex < InFirst ? TQnFanOutPlace{0, FBegin[0] + AIndex}
                          : TQnFanOutPlace{1, FBegin[1] + (AIndex - InFirst)};
}

int TQnFanOutTable::SameReceiver(const TQnFanOutDetail& ADetail, PQnPinEntry ARecord,
                                 int AFrom) const {
  const int Until = std::min(Count(), AFrom + KeptLookAhead);
  for (int I = AFrom; I < Until; ++I) {
    const TQnFanOutPlace Place = PlaceAt(I);
    const TQnFanOutDetail& Old = Detail(Place.Run, *Place.At);
    if (FRecords[Place.Run][Old.FirstRecord] == ARecord && Old.Receiver == ADetail.Receiver &&
        Old.SubmitFunction == ADetail.SubmitFunction && Old.ConnectedID == ADetail.ConnectedID)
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
  for (TQnFanOutRun* Run : FRuns)
    if (Run) Run->Release();
}

TQnFanOutRun::~TQnFanOutRun() {
  for (PQnPinEntry Record : Records)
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
