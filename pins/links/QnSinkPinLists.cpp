/*
 * Keeps the connection records of a source pin in delivery order, and the lists of sinks a
 * source's value or data type follows. Each record knows its own slot, so it can be removed
 * without a search. Longer lists add a hash index by sink and by after-pin, and removals there may
 * leave null holes, which access by position, moving and sorting close first. The record list
 * takes no lock and relies on its caller, while the sink lists open a section of their owner for
 * each access, and the two derived kinds also register the owner with the sink.
 */
#include "pins/links/QnSinkPinLists.h"

#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinReferences.h"

#include "host/system/FlatIndex.h"

#include <algorithm>
#include <cstdint>

namespace {
// Lists of up to this many records are searched, longer ones indexed.
constexpr int IndexedFrom = 8;
// Holes are closed at the latest once they outnumber the records (and this many), so that a
// list that only loses records does not keep its slots for long.
constexpr int MaxHoles = 32;

uint32_t KeyOf(const TQnBasicPin* APin) {
  const auto Bits = reinterpret_cast<std::uintptr_t>(APin);
  // Folds the upper half of the address into the lower: 0x100000010 gives 0x10 ^ 0x1 = 0x11. Two
  // pins can share a key, so lookups still compare the pointers.
  return static_cast<uint32_t>(Bits ^ (Bits >> 32));
}
} // namespace

struct TQnSinkPinEntryList::TIndexes {
  QnHost::TFlatIndex<TQnPinEntry> BySink;
  QnHost::TFlatIndex<TQnPinEntry> ByAfterPin;
  int Holes = 0;
};

// Defined after TIndexes, because the unique_ptr member needs the complete type to destroy it.
TQnSinkPinEntryList::TQnSinkPinEntryList() = default;

TQnSinkPinEntryList::~TQnSinkPinEntryList() {
  Clear();
}

int TQnSinkPinEntryList::Count() const {
  // Only an indexed list has holes: 12 slots with 3 holes count as 9 records.
  return static_cast<int>(FItems.size()) - (FIndexes ? FIndexes->Holes : 0);
}

PQnPinEntry TQnSinkPinEntryList::operator[](int Index) const {
  Compact();
  if (Index < 0 || Index >= static_cast<int>(FItems.size())) QnHost::RaiseListIndexError(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

PQnPinEntry TQnSinkPinEntryList::Add(TQnBasicPin* ARealPin, TQnBasicPin* ANotifyAfterPin) {
  PQnPinEntry Item = new TQnPinEntry;
  Item->RealPin = ARealPin;
  Item->NotifyAfterPin = ANotifyAfterPin;
  Item->FSlot = static_cast<int>(FItems.size());
  FItems.push_back(Item);
  if (FIndexes) {
    Index(Item);
  } else if (FItems.size() > IndexedFrom) {
    // The ninth slot creates the index. The loop also covers the record just pushed, so it is not
    // indexed separately. Only Clear drops the index again; a list that shrinks keeps it.
    FIndexes = std::make_unique<TIndexes>();
    for (PQnPinEntry Listed : FItems)
      if (Listed) Index(Listed);
  }
  return Item;
}

void TQnSinkPinEntryList::Index(PQnPinEntry Item) {
  FIndexes->BySink.Add(KeyOf(Item->RealPin), Item);
  if (Item->NotifyAfterPin) FIndexes->ByAfterPin.Add(KeyOf(Item->NotifyAfterPin), Item);
}

void TQnSinkPinEntryList::Unindex(PQnPinEntry Item) {
  if (!FIndexes) return;
  // The keys come from the record's current fields, so this must run before either pin is changed.
  FIndexes->BySink.Remove(KeyOf(Item->RealPin), Item);
  if (Item->NotifyAfterPin) FIndexes->ByAfterPin.Remove(KeyOf(Item->NotifyAfterPin), Item);
}

void TQnSinkPinEntryList::Remove(PQnPinEntry Item) {
  // A slot of -1 marks a record already taken out, so removing it again does nothing while someone
  // still holds it.
  if (!Item || Item->FSlot < 0) return;
  Unindex(Item);
  const auto Slot = static_cast<std::size_t>(Item->FSlot);
  // The index holds record addresses, not slots, so neither a hole nor a later shift makes it
  // stale.
  if (FIndexes && Slot + 1 < FItems.size()) {
    FItems[Slot] = nullptr;
    ++FIndexes->Holes;
  } else {
    // The last slot, or one of a few: the records behind it move up.
    FItems.erase(Slot);
    for (std::size_t I = Slot; I < FItems.size(); ++I)
      if (FItems[I]) FItems[I]->FSlot = static_cast<int>(I);
  }
  Item->FSlot = -1;
  Item->Unlinked.store(true, std::memory_order_relaxed);
  // The last touch of the record, since this may free it. If a delivery table still holds it, the
  // record lives on with its unlinked mark set.
  Item->Release();
  // With 100 records removed from the front, the 51st removal leaves 51 holes against 49 records
  // and closes them.
  if (FIndexes && FIndexes->Holes > MaxHoles && FIndexes->Holes > Count()) Compact();
}

void TQnSinkPinEntryList::Delete(int Index) {
  Remove((*this)[Index]);
}

void TQnSinkPinEntryList::Clear() {
  for (PQnPinEntry Item : FItems)
    if (Item) {
      Item->FSlot = -1;
      Item->Unlinked.store(true, std::memory_order_relaxed);
      Item->Release();
    }
  FItems.clear();
  FIndexes.reset();
}

void TQnSinkPinEntryList::Compact() const {
  if (!FIndexes || FIndexes->Holes == 0) return;
  std::size_t Kept = 0;
  // Kept never passes the slot being read, so records can be moved down in place without
  // overwriting one not yet visited.
  for (PQnPinEntry Item : FItems)
    if (Item) {
      Item->FSlot = static_cast<int>(Kept);
      FItems[Kept++] = Item;
    }
  FItems.truncate(Kept);
  FIndexes->Holes = 0;
}

void TQnSinkPinEntryList::CopyFromList(const TQnSinkPinEntryList& AList) {
  for (int I = 0; I < AList.Count(); ++I) {
    const TQnPinEntry& From = *AList[I];
    // The copy starts with its own reference count and unlinked mark; neither is taken over from
    // the source record.
    PQnPinEntry Copy = Add(From.RealPin, From.NotifyAfterPin);
    Copy->ConnectionPin = From.ConnectionPin;
    Copy->ConnectedID = From.ConnectedID;
    Copy->SubmitFunction = From.SubmitFunction;
    Copy->ModificationLevel.store(From.ModificationLevel.load(std::memory_order_relaxed),
                                  std::memory_order_relaxed);
  }
}

PQnPinEntry TQnSinkPinEntryList::GetItemByPin(const TQnBasicPin* APin) const {
  if (!FIndexes) {
    const int Slot = FindFromBothEnds([APin](PQnPinEntry Entry) { return Entry->RealPin == APin; });
    return Slot >= 0 ? FItems[Slot] : nullptr;
  }
  // Of several records of one sink (a placeholder may hold them), the first.
  PQnPinEntry First = nullptr;
  // Index order says nothing about list order, so the callback answers false to see every
  // candidate and keeps the lowest slot. Holes do not change which slot is lower, so none need
  // closing here.
  FIndexes->BySink.FindIf(KeyOf(APin), [&](PQnPinEntry Entry) {
    if (Entry->RealPin == APin && (!First || Entry->FSlot < First->FSlot)) First = Entry;
    return false;
  });
  return First;
}

int TQnSinkPinEntryList::IndexOfPin(const TQnBasicPin* APin) const {
  PQnPinEntry Item = GetItemByPin(APin);
  if (!Item) return -1;
  // Slots count holes until they are closed: with a hole in slot 1, the record in slot 2 is really
  // at position 1.
  Compact();
  return Item->FSlot;
}

void TQnSinkPinEntryList::SetRealPin(PQnPinEntry Item, TQnBasicPin* APin) {
  // Taken out under the old key first; otherwise the index would keep an entry that no later
  // removal could find.
  Unindex(Item);
  Item->RealPin = APin;
  if (FIndexes) Index(Item);
}

void TQnSinkPinEntryList::SetNotifyAfterPin(PQnPinEntry Item, TQnBasicPin* APin) {
  Unindex(Item);
  Item->NotifyAfterPin = APin;
  if (FIndexes) Index(Item);
}

std::vector<PQnPinEntry> TQnSinkPinEntryList::RecordsAfter(const TQnBasicPin* APin) const {
  std::vector<PQnPinEntry> Found;
  if (!APin) return Found;
  const auto Take = [&](PQnPinEntry Entry) {
    if (Entry->NotifyAfterPin == APin) Found.push_back(Entry);
    return false;
  };
  if (FIndexes)
    FIndexes->ByAfterPin.FindIf(KeyOf(APin), Take);
  else
    for (PQnPinEntry Item : FItems)
      if (Item) Take(Item);
  return Found;
}

template <class TMatches> int TQnSinkPinEntryList::FindFromBothEnds(TMatches&& Matches) const {
  // A pin has one record at most, so the first match from either end is the match. The records
  // asked for most are the newest (a link just made) and the oldest (pins freed in the order
  // they were made): both are found in a few steps.
  for (int Front = 0, Back = static_cast<int>(FItems.size()) - 1; Front <= Back; ++Front, --Back) {
    if (FItems[Front] && Matches(FItems[Front])) return Front;
    if (FItems[Back] && Matches(FItems[Back])) return Back;
  }
  return -1;
}

void TQnSinkPinEntryList::Move(int From, int To) {
  Compact();
  const int Count = static_cast<int>(FItems.size());
  if (From < 0 || From >= Count) QnHost::RaiseListIndexError(From);
  if (To < 0 || To >= Count) QnHost::RaiseListIndexError(To);
  // With A B C D, moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C. Only slots between
  // the two positions change, so only those are renumbered.
  PQnPinEntry* const Items = FItems.begin();
  if (From < To)
    std::rotate(Items + From, Items + From + 1, Items + To + 1);
  else
    std::rotate(Items + To, Items + From, Items + From + 1);
  for (int I = std::min(From, To); I <= std::max(From, To); ++I)
    Items[I]->FSlot = I;
}

bool TQnSinkPinEntryList::SortByModificationLevel() {
  Compact();
  // Insertion sort: stable, no allocation, and linear on the nearly sorted lists that one
  // delivery leaves behind.
  auto Level = [this](int I) {
    return FItems[I]->ModificationLevel.load(std::memory_order_relaxed);
  };
  bool Moved = false;
  // Levels 4, 0, 0 become 0, 0, 4. Deliveries may change levels meanwhile, but J only falls, so
  // the loop still ends.
  for (int I = 1; I < static_cast<int>(FItems.size()); ++I)
    for (int J = I; J > 0 && Level(J - 1) > Level(J); --J) {
      std::swap(FItems[J - 1], FItems[J]);
      FItems[J - 1]->FSlot = J - 1;
      FItems[J]->FSlot = J;
      Moved = true;
    }
  return Moved;
}

int TQnSinkPinList::Count() const {
  auto Section = FOwner->ReadSection();
  return FList.Count();
}

TQnSinkPin* TQnSinkPinList::operator[](int Index) const {
  auto Section = FOwner->ReadSection();
  return FList[Index];
}

bool TQnSinkPinList::Contains(const TQnSinkPin* APin) const {
  auto Section = FOwner->ReadSection();
  // The section stays held until the search has finished, so the list cannot change under it.
  return std::find(FList.begin(), FList.end(), APin) != FList.end();
}

void TQnSinkPinList::Add(TQnSinkPin* APin) {
  if (!APin) return;
  auto Section = FOwner->WriteSection();
  FList.Add(APin);
}

void TQnSinkPinList::Remove(TQnSinkPin* APin) {
  auto Section = FOwner->WriteSection();
  FList.Remove(APin);
}

void TQnFunctionSinkPinList::Add(TQnSinkPin* APin) {
  if (!APin) return;
  TQnSinkPinList::Add(APin);
  auto Section = FOwner->WriteSection();
  APin->AddFunctionDependant(FOwner);
  QnNoteReference(FOwner, APin);
}

void TQnFunctionSinkPinList::Remove(TQnSinkPin* APin) {
  TQnSinkPinList::Remove(APin);
  auto Section = FOwner->WriteSection();
  // Null is checked here because only Add refuses it; the base call takes it without a test.
  if (APin) APin->RemoveFunctionDependant(FOwner);
}

void TQnDataTypeSinkPinList::Add(TQnSinkPin* APin, bool) {
  if (!APin) return;
  TQnSinkPinList::Add(APin);
  auto Section = FOwner->WriteSection();
  // Runs in the owner's write section, opened anew after the base call has closed its own.
  APin->AddDataTypeDependant(FOwner);
  QnNoteReference(FOwner, APin);
}

void TQnDataTypeSinkPinList::Remove(TQnSinkPin* APin) {
  TQnSinkPinList::Remove(APin);
  auto Section = FOwner->WriteSection();
  if (APin) APin->RemoveDataTypeDependant(FOwner);
}
