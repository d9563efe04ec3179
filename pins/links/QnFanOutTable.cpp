#include "pins/links/internal/QnFanOutTable.h"

#include "pins/links/QnSourcePin.h"

#include <cstdlib>

TQnFanOutTable::TQnFanOutTable(TQnSourcePin* ASender, const TQnSinkPinEntryList& ARecords,
                               IQnDestroyLock* ASenderLock, const std::atomic<uint32_t>* AUnlinks,
                               uint32_t AVersion)
    : FSenderLock(ASenderLock), FSender(ASenderLock->Instance()), FUnlinks(AUnlinks),
      FUnlinksAtBuild(AUnlinks->load(std::memory_order_relaxed)), FVersion(AVersion) {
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
                         First->ConnectionPin,
                         First->SubmitFunction,
                         First->ConnectedID,
                         static_cast<int32_t>(FRecords.size()),
                         0};
    const bool Converter = First->ConnectionPin != First->RealPin;
    for (int J = I; J < Count; ++J) {
      PQnPinEntry Record = ARecords[J];
      if (J != I && (!Converter || Taken[J] || Record->ConnectionPin != First->ConnectionPin))
        continue;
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
    Entry.Deliver =
        ASender->BindSubmit(Entry.Receiver, Entry.ConnectedID, Entry.SubmitFunction);
    if (!Entry.Deliver) Entry.Deliver = TQnBoundSubmit::Of<&TQnFanOutEntry::Submit>(&Entry);
  }
}

TQnNotifyResult TQnFanOutEntry::Submit(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                       TQnNotifyState State) const {
  return SubmitFunction(Receiver, DataTypeID, Operation, State);
}

TQnFanOutTable::~TQnFanOutTable() {
  for (PQnPinEntry Record : FRecords)
    Record->Release();
}

TQnFanOutTable* TQnFanOutSlot::Acquire() {
  const uint64_t Word = FWord.fetch_add(OneReader, std::memory_order_acquire) + OneReader;
  TQnFanOutTable* Table = TableOf(Word);
  if (ReadersOf(Word) >= FoldReaders && Table) {
    uint64_t Expected = Word;
    if (FWord.compare_exchange_strong(Expected, Word & PointerMask, std::memory_order_acq_rel))
      Settle(Table, static_cast<int64_t>(ReadersOf(Word)));
  }
  return Table;
}

void TQnFanOutSlot::Release(TQnFanOutTable* ATable) {
  Settle(ATable, -1);
}

void TQnFanOutSlot::Publish(TQnFanOutTable* ATable) {
  const uint64_t Bits = reinterpret_cast<uint64_t>(ATable);
  if (Bits & ~PointerMask) std::abort(); // user-space addresses fit in 48 bits
  const uint64_t Old = FWord.exchange(Bits, std::memory_order_acq_rel);
  if (TQnFanOutTable* Replaced = TableOf(Old))
    Settle(Replaced, static_cast<int64_t>(ReadersOf(Old)) - TQnFanOutTable::Published);
}

void TQnFanOutSlot::Settle(TQnFanOutTable* ATable, int64_t AReaders) {
  if (ATable->FCount.fetch_add(AReaders, std::memory_order_acq_rel) + AReaders == 0) delete ATable;
}
