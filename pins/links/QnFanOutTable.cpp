#include "pins/links/internal/QnFanOutTable.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/links/QnSourcePin.h"

TQnFanOutTable::TQnFanOutTable(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords,
                               TQnPinLock* ASenderLock, uint32_t AVersion)
    : FSenderLock(ASenderLock), FSender(ASenderLock->OwnState()),
      FMarksAtBuild(FSender->Marks()), FVersion(AVersion) {
  const int Count = ARecords.Count();
  FEntries.reserve(static_cast<std::size_t>(Count));
  FRecords.reserve(static_cast<std::size_t>(Count));
  // The records grouped by receiver: a converter shared by several sinks is served once, at the
  // place of its first sink, and stays served while any of its sinks is linked.
  std::vector<bool> Taken(static_cast<std::size_t>(Count), false);
  for (int I = 0; I < Count; ++I) {
    if (Taken[I]) continue;
    PQnPinEntry First = ARecords[I];
    TQnFanOutEntry Entry{{},
                         nullptr,
                         {},
                         First->ConnectionPin,
                         First->SubmitFunction,
                         First->ConnectedID,
                         static_cast<int32_t>(FRecords.size()),
                         0};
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
    FEntries.push_back(Entry);
  }
  // Bound once the entries stay where they are.
  for (TQnFanOutEntry& Entry : FEntries) {
    if (!Entry.SubmitFunction) continue;
    const TQnBinding Binding =
        ASender->BindSubmit(Entry.Receiver, Entry.ConnectedID, Entry.SubmitFunction);
    Entry.Deliver = Binding.Deliver;
    if (!Entry.Deliver) Entry.Deliver = TQnBoundSubmit::Of<&TQnFanOutEntry::Submit>(&Entry);
    if (Binding.DeliverOperation && Binding.OperationClass) {
      Entry.OperationClass = Binding.OperationClass;
      Entry.DeliverOperation = Binding.DeliverOperation;
    }
  }
  FLastEntry = FEntries.empty() ? End() : End() - 1;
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
} // namespace

TQnFanOutSlot::~TQnFanOutSlot() {
  if (TQnFanOutTable* Table = FTable.load(std::memory_order_relaxed)) FRetired.push_back(Table);
  for (void* Table : FRetired)
    QnFreeWhenThisThreadLetsGo(Table, DeleteTable);
}

void TQnFanOutSlot::Publish(TQnFanOutTable* ATable) {
  if (TQnFanOutTable* Replaced = FTable.exchange(ATable, std::memory_order_acq_rel))
    FRetired.push_back(Replaced);
  if (FRetired.size() >= RetiredBatch) QnFreeUnheld(FRetired, DeleteTable);
}
