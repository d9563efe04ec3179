/*
 * Keeps a component's pins in order, each entry pairing a pin with an optional stored name, and
 * tells the observers about changes. Real pins and placeholders share one entry list, so raw
 * positions cover both while Count subtracts FUnloadedCount, which has to change together with the
 * entries. Additions end in EntryAdded and single removals go through RemoveEntry; these set or
 * clear the pin's link back to its list and have its names indexed again. Count, GetPin and
 * HasPinsToStore first drop leftover placeholders, so even a query can change the entries. Methods
 * call each other with a section already held, so the lock has to admit nested sections of one
 * thread.
 */
#include "pins/lists/QnPinList.h"

#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnBasicPin.h"
#include "pins/links/QnPin.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinRegistry.h"

#include "host/system/SysUtils.h"
#include "host/system/internal/ScopeExit.h"

#include <vector>

using namespace QnHost;

TQnPinList::TQnPinList(TComponent* AOwner, bool IsPinsOwner)
    : TQnPinList(AOwner, nullptr, IsPinsOwner) {}

TQnPinList::TQnPinList(TComponent* AOwner, IQnLock* AOwnerLock, bool IsPinsOwner) {
  auto Section = WriteSection();
  FOwner = AOwner;
  FOwnerLock = AOwnerLock;
  FPinsOwner = IsPinsOwner;
}

TQnPinList::~TQnPinList() {
  auto Section = WriteSection();
  Clear();
}

void TQnPinList::AfterConstruction() {
  TQnObject::AfterConstruction();
  QnObservers::AfterCreatePinList(this);
}

// The observers hear of it while the entries are still there; the destructor empties the list only
// afterwards.
void TQnPinList::BeforeDestruction() {
  QnObservers::BeforeDestroyPinList(this);
  TQnObject::BeforeDestruction();
}

bool TQnPinList::HasPinsToStore() {
  auto Section = ReadSection();
  DropUnloadedPinsOnce();
  // Placeholder entries count too: they hold the stored links of positions still to come.
  for (int I = 0; I < FPinsList.Count(); ++I)
    if (TQnBasicPin* Pin = FPinsList[I].Pin; Pin && (Pin->IsConnected() || Pin->HasStateToStore()))
      return true;
  return false;
}

int TQnPinList::Count() {
  auto Section = ReadSection();
  DropUnloadedPinsOnce();
  return FPinsList.Count() - FUnloadedCount;
}

std::string TQnPinList::Name() {
  auto Section = ReadSection();
  return FindPropertyPath(FOwner, "TQnPinList", this);
}

bool TQnPinList::PinsOwner() {
  auto Section = ReadSection();
  return FPinsOwner;
}

// Only the flag changes: pins already listed are destroyed or spared by the value in force when
// they are removed.
void TQnPinList::SetPinsOwner(bool Value) {
  auto Section = WriteSection();
  FPinsOwner = Value;
}

void TQnPinList::Add(TQnBasicPin* Item) {
  AddNamed(Item, std::string());
  QnObservers::PinChanged(Item);
}

void TQnPinList::AddNamed(TQnBasicPin* Item, const std::string& Name) {
  auto Section = WriteSection();
  if (CountPlaceholder(Item)) {
    FPinsList.Add({Name, Item});
  } else {
    // With entries A, P1, P2, where P1 and P2 are placeholders, adding B gives A, B, P2: the raw
    // size stays 3 while Count goes from 1 to 2.
    int Taken = -1;
    if (FUnloadedCount > 0)
      for (int I = 0; I < FPinsList.Count() && Taken < 0; ++I)
        if (IsUnloadedPin(FPinsList[I].Pin)) Taken = I;
    if (Taken >= 0) {
      // The new pin takes the place of the first placeholder, whatever its name, and its links.
      TQnBasicPin* Placeholder = FPinsList[Taken].Pin;
      FPinsList[Taken] = {Name, Item};
      --FUnloadedCount;
      try {
        Placeholder->PopulatePinAndDestroy(Item);
      } catch (...) {
        // The entry already holds the new pin, so the placeholder must lose its list mark here; no
        // later removal from this list would reach it.
        Placeholder->SetOwnedByList(false);
        throw;
      }
    } else {
      FPinsList.Add({Name, Item});
    }
  }
  EntryAdded(Item);
}

void TQnPinList::Insert(int Index, TQnBasicPin* Item) {
  InsertNamed(Index, Item, std::string());
  QnObservers::PinChanged(Item);
}

void TQnPinList::InsertNamed(int Index, TQnBasicPin* Item, const std::string& Name) {
  auto Section = WriteSection();
  // Count leaves placeholders out, so with A and one placeholder, inserting at 1 goes through
  // AddNamed and takes the placeholder's position, while inserting at 0 shifts both entries.
  if (Index >= Count()) {
    AddNamed(Item, Name);
    return;
  }
  FPinsList.Insert(Index, {Name, Item});
  CountPlaceholder(Item);
  EntryAdded(Item);
  NamesChangedFrom(Index);
}

bool TQnPinList::CountPlaceholder(TQnBasicPin* Item) {
  if (!IsUnloadedPin(Item)) return false;
  Item->SetOwnedByList(true);
  ++FUnloadedCount;
  return true;
}

void TQnPinList::EntryAdded(TQnBasicPin* Item) {
  // Only a pin of the list's own component gets the link back. A pin of another component is
  // merely listed, and its OwnerPinList stays as it was.
  if (Item && Item->GetOwner() == FOwner) {
    Item->FOwnerPinList = this;
    QnPinNamesChanged(Item);
    QnObservers::PinChanged(Item);
  }
  QnObservers::PinListChanged(this);
  // The last raw position, also after an insertion in front of other entries.
  QnObservers::PinListItemAdded(this, Item, FPinsList.Count() - 1);
}

// Default names contain the position, so a shift renames pins that were not touched: after entry 1
// is deleted, the pin shown as "Pin [2]" becomes "Pin [1]". Call it once the entries have their
// new positions.
void TQnPinList::NamesChangedFrom(int Index) {
  for (int I = Index; I < FPinsList.Count(); ++I)
    QnPinNamesChanged(FPinsList[I].Pin);
}

void TQnPinList::Delete(int Index) {
  auto Section = WriteSection();
  RemoveEntry(Index, true);
  QnObservers::PinListChanged(this);
}

void TQnPinList::Remove(TQnBasicPin* Item) {
  auto Section = WriteSection();
  // Positions shift with each removal, so the pin is looked up again each time. For A, B, A,
  // removing A takes entry 0 and keeps the pin alive, then takes entry 1 and lets an owning list
  // destroy it.
  int Occurrences = 0;
  for (const TQnPinListEntry& Entry : FPinsList)
    if (Entry.Pin == Item) ++Occurrences;
  // The pin is destroyed with its last entry, so that it is alive for every event before.
  for (; Occurrences > 0; --Occurrences)
    RemoveEntry(IndexOf(Item), Occurrences == 1);
  QnObservers::PinListChanged(this);
}

void TQnPinList::RemoveEntry(int Index, bool DestroyPin) {
  TQnBasicPin* Pin = FPinsList[Index].Pin;
  // Determined before the pin may be freed, because the steps after the deletion still depend on
  // it.
  const bool IsPlaceholder = IsUnloadedPin(Pin);
  QnObservers::PinListItemRemoving(this, Pin, Index);
  if (FPinsOwner) {
    // A placeholder belongs to the placeholder list, never to a pin list.
    if (DestroyPin && !IsPlaceholder) Free(Pin);
  } else if (Pin && Pin->OwnerPinList() == this) {
    Pin->FOwnerPinList = nullptr;
    QnPinNamesChanged(Pin);
    QnObservers::PinChanged(Pin);
  }
  FPinsList.Delete(Index);
  NamesChangedFrom(Index);
  if (!IsPlaceholder) return;
  --FUnloadedCount;
  // Out of the list, a placeholder nobody needs goes.
  Pin->SetOwnedByList(false);
}

void TQnPinList::Swap(int Index1, int Index2) {
  auto Section = WriteSection();
  QnObservers::PinListItemsSwapped(this, FPinsList[Index1].Pin, Index1, Index2,
                                   FPinsList[Index2].Pin);
  FPinsList.Exchange(Index1, Index2);
  QnPinNamesChanged(FPinsList[Index1].Pin);
  QnPinNamesChanged(FPinsList[Index2].Pin);
  QnObservers::PinListChanged(this);
}

int TQnPinList::IndexOf(TQnBasicPin* Item) {
  auto Section = ReadSection();
  for (int I = 0; I < FPinsList.Count(); ++I)
    if (FPinsList[I].Pin == Item) return I;
  return -1;
}

void TQnPinList::Clear() {
  auto Section = WriteSection();
  // Noted before the real pins go.
  std::vector<TQnBasicPin*> Placeholders;
  for (const TQnPinListEntry& Entry : FPinsList)
    if (IsUnloadedPin(Entry.Pin)) Placeholders.push_back(Entry.Pin);
  if (FPinsOwner) {
    // Freeing a pin may lead back to Count or GetPin; the flag keeps them from deleting
    // placeholder entries while the loop below walks the list.
    FInUnload = true;
    TScopeExit Unloaded([this] { FInUnload = false; });
    // Every real pin goes, wherever it stands; placeholders are left to the placeholder list.
    for (const TQnPinListEntry& Entry : FPinsList)
      if (!IsUnloadedPin(Entry.Pin)) Free(Entry.Pin);
  } else {
    for (const TQnPinListEntry& Entry : FPinsList)
      if (Entry.Pin && Entry.Pin->OwnerPinList() == this) {
        Entry.Pin->FOwnerPinList = nullptr;
        QnPinNamesChanged(Entry.Pin);
        QnObservers::PinChanged(Entry.Pin);
      }
  }
  FPinsList.Clear();
  // Entries and count are reset before the placeholders are released, so the list no longer refers
  // to one that goes.
  FUnloadedCount = 0;
  LastIndicatedCount = -1;
  // Out of the list, placeholders nobody needs go.
  for (TQnBasicPin* Placeholder : Placeholders)
    Placeholder->SetOwnedByList(false);
  QnObservers::PinListChanged(this);
}

void TQnPinList::SetPinName(TQnPin* Pin, const std::string& Name) {
  auto Section = WriteSection();
  const int PinCount = Count();
  for (int I = 0; I < PinCount; ++I)
    if (FPinsList[I].Pin == Pin) {
      SetPinNameAt(I, Name);
      return;
    }
}

TQnBasicPin* TQnPinList::GetPin(int Index) {
  auto Section = ReadSection();
  DropUnloadedPinsOnce();
  return FPinsList[Index].Pin;
}

std::string TQnPinList::DefaultPinName(int Index) {
  return "Pin [" + IntToStr(Index) + "]";
}

std::string TQnPinList::GetPinName(int Index) {
  auto Section = ReadSection();
  const std::string& Stored = FPinsList[Index].Name;
  return Stored.empty() ? DefaultPinName(Index) : Stored;
}

void TQnPinList::SetPinNameAt(int Index, const std::string& Name) {
  auto Section = WriteSection();
  // A position out of range is ignored here, whereas GetPin and GetPinName index the entries
  // directly.
  if (Index < 0 || Index >= FPinsList.Count()) return;
  // The default name is not stored, so that it follows the pin when positions shift.
  const std::string Stored = Name == DefaultPinName(Index) ? std::string() : Name;
  // An unchanged name ends here, without events or a new look-up of the names.
  if (Stored == FPinsList[Index].Name) return;
  FPinsList[Index].Name = Stored;
  LastIndicatedCount = -1;
  QnPinNamesChanged(FPinsList[Index].Pin);
  QnObservers::PinChanged(FPinsList[Index].Pin);
}

TComponent* TQnPinList::GetRoot() {
  return RootComponent(FOwner);
}

void TQnPinList::DropUnloadedPinsOnce() {
  // Deleting a placeholder notifies observers, which may ask for Count again; the flag stops that
  // call from starting a second clean-up inside the first.
  if (FInUnload || FUnloadedCount <= 0) return;
  FInUnload = true;
  TScopeExit Dropped([this] { FInUnload = false; });
  DropUnloadedPins();
}

void TQnPinList::DropUnloadedPins() {
  auto Section = WriteSection();
  // While the form is designed or loaded, placeholders stay, since they hold links for pins that
  // may still come.
  if (!FOwner || FOwner->IsDesigning() || FOwner->IsLoading()) return;
  // Placeholders behind the last real pin are not visited: they wait for a pin to take their
  // place.
  for (int I = FPinsList.Count() - FUnloadedCount - 1; I >= 0 && FUnloadedCount > 0; --I)
    if (IsUnloadedPin(FPinsList[I].Pin)) Delete(I);
}
