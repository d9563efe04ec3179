#include "pins/links/internal/QnPinRegistry.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/core/internal/QnSmallVector.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinReferences.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace QnHost;

TQnBasicPinList::~TQnBasicPinList() {
  if (!FOwnsObjects) return;
  // From the last to the first, each out of the list before it is freed.
  while (FCount > 0) {
    while (!FSlots.back())
      FSlots.pop_back();
    TQnBasicPin* Pin = FSlots.back();
    Take(Pin);
    Free(Pin);
  }
}

TQnBasicPin* TQnBasicPinList::operator[](int Index) const {
  if (Index < 0 || Index >= FCount) RaiseListIndexError(Index);
  Compact();
  if (FHoles == 0) return FSlots[static_cast<std::size_t>(Index)];
  for (TQnBasicPin* Pin : FSlots)
    if (Pin && Index-- == 0) return Pin;
  return nullptr;
}

int TQnBasicPinList::PositionOf(const TQnIndexedPin& AEntry) const {
  Compact();
  if (FHoles == 0) return AEntry.Slot;
  const auto End = FSlots.begin() + AEntry.Slot;
  return static_cast<int>(End - FSlots.begin() - std::count(FSlots.begin(), End, nullptr));
}

int TQnBasicPinList::Add(TQnBasicPin* APin) {
  if (const TQnIndexedPin* Entry = EntryOf(APin)) return PositionOf(*Entry);
  TQnIndexedPin& Entry = MakeEntry(APin);
  Entry.Slot = static_cast<int32_t>(FSlots.size());
  FSlots.push_back(APin);
  ++FCount;
  NameChanged(APin);
  return FCount - 1;
}

int TQnBasicPinList::IndexOf(const TQnBasicPin* APin) const {
  const TQnIndexedPin* Entry = Listed(APin);
  return Entry ? PositionOf(*Entry) : -1;
}

void TQnBasicPinList::Delete(int Index) {
  // Out of the list before it is freed, so that its destruction does not find itself here.
  TQnBasicPin* Pin = (*this)[Index];
  Take(Pin);
  if (FOwnsObjects) Free(Pin);
}

void TQnBasicPinList::Extract(TQnBasicPin* APin) {
  if (EntryOf(APin)) Take(APin);
}

int TQnBasicPinList::Remove(TQnBasicPin* APin) {
  const int Index = IndexOf(APin);
  if (Index >= 0) Delete(Index);
  return Index;
}

void TQnBasicPinList::NameChanged(TQnBasicPin* APin) {
  TQnIndexedPin* Entry = EntryOf(APin);
  if (!Entry) return;
  ++Entry->NameStamp;
  if (Entry->Pending >= 0) return;
  Entry->Pending = static_cast<int32_t>(FPending.size());
  FPending.push_back(APin);
}

void TQnBasicPinList::Take(TQnBasicPin* APin) {
  TQnIndexedPin& Entry = *EntryOf(APin);
  LeaveIndex(APin, Entry);
  DropPending(Entry);
  FSlots[static_cast<std::size_t>(Entry.Slot)] = nullptr;
  ++FHoles;
  --FCount;
  DropEntry(APin);
  // Pins mostly go last first (a form frees its components so): holes at the end are dropped at
  // once, which touches no other pin. Not while a walk runs, which may have passed them.
  if (FWalks == 0)
    for (; !FSlots.empty() && !FSlots.back(); --FHoles)
      FSlots.pop_back();
  // Holes are closed once they outnumber the pins, so each removal costs O(1) amortised.
  if (FHoles > 64 && FHoles > FCount) Compact();
}

void TQnBasicPinList::Unindex(TQnBasicPin* APin, TQnIndexedPin& AEntry) {
  if (!AEntry.Indexed) return;
  FIdentIndex.Remove(AEntry.IdentKey, APin);
  if (AEntry.DisplayKey != AEntry.IdentKey) FDisplayIndex.Remove(AEntry.DisplayKey, APin);
  AEntry.Indexed = false;
}

void TQnBasicPinList::LeaveIndex(TQnBasicPin* APin, TQnIndexedPin& AEntry) {
  if (!AEntry.Indexed) return;
  FLeft.push_back({AEntry.IdentKey, false, APin});
  if (AEntry.DisplayKey != AEntry.IdentKey) FLeft.push_back({AEntry.DisplayKey, true, APin});
  AEntry.Indexed = false;
  if (FLeft.size() > 8 * static_cast<std::size_t>(FCount) + 4096) DropLeftEntries();
}

void TQnBasicPinList::DropLeftEntries() const {
  if (FLeft.empty()) return;
  if (FLeft.size() <= static_cast<std::size_t>(FCount)) {
    for (const TLeftEntry& Left : FLeft)
      (Left.Display ? FDisplayIndex : FIdentIndex).Remove(Left.Key, Left.Pin);
  } else {
    // Fewer pins stay than left: indexing those that stay afresh touches less.
    FIdentIndex = {};
    FDisplayIndex = {};
    for (TQnBasicPin* Pin : FSlots)
      if (const TQnIndexedPin* Entry = Pin ? EntryOf(Pin) : nullptr; Entry && Entry->Indexed) {
        FIdentIndex.Add(Entry->IdentKey, Pin);
        if (Entry->DisplayKey != Entry->IdentKey) FDisplayIndex.Add(Entry->DisplayKey, Pin);
      }
  }
  FLeft.clear();
}

void TQnBasicPinList::DropPending(TQnIndexedPin& AEntry) {
  if (AEntry.Pending < 0) return;
  // The last waiting pin takes the place of this one.
  TQnBasicPin* Last = FPending.back();
  FPending[static_cast<std::size_t>(AEntry.Pending)] = Last;
  EntryOf(Last)->Pending = AEntry.Pending;
  FPending.pop_back();
  AEntry.Pending = -1;
}

void TQnBasicPinList::Compact() const {
  if (FHoles == 0 || FWalks > 0) return;
  std::size_t To = 0;
  for (TQnBasicPin* Pin : FSlots)
    if (Pin) {
      EntryOf(Pin)->Slot = static_cast<int32_t>(To);
      FSlots[To++] = Pin;
    }
  FSlots.resize(To);
  FHoles = 0;
}

void TQnBasicPinList::UpdateNameIndex() const {
  std::vector<TComputedKeys> Batch;
  {
    TQnCriticalSectionGuard Guard(QnRegistrySection());
    if (FPending.empty()) return;
    Batch.reserve(FPending.size());
    for (TQnBasicPin* Pin : FPending) {
      Batch.push_back({Pin, EntryOf(Pin)->NameStamp, 0, 0});
      ++Pin->FRegistryVisits;
    }
  }
  // The pins take their own sections to answer, so the registry section is not held here.
  for (TComputedKeys& Keys : Batch) {
    std::string Ident, Display;
    try {
      Ident = WithoutRootPart(Keys.Pin->GetFullIdentName(true));
      Display = WithoutRootPart(Keys.Pin->GetFullName(true));
    } catch (...) {
      // A pin that cannot name itself is found by no name.
    }
    Keys.IdentKey = FlatIndexKey(Ident);
    Keys.DisplayKey = FlatIndexKey(Display);
  }
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  // A pin made since may bear the address and the name of one that left.
  DropLeftEntries();
  for (const TComputedKeys& Keys : Batch) {
    --Keys.Pin->FRegistryVisits;
    TQnIndexedPin* Entry = EntryOf(Keys.Pin);
    // Names marked changed again meanwhile wait for the next look-up; a pin that left is done.
    if (!Entry || Entry->NameStamp != Keys.Stamp) continue;
    auto* Self = const_cast<TQnBasicPinList*>(this);
    Self->Unindex(Keys.Pin, *Entry);
    Self->DropPending(*Entry);
    Entry->IdentKey = Keys.IdentKey;
    Entry->DisplayKey = Keys.DisplayKey;
    Entry->Indexed = true;
    FIdentIndex.Add(Keys.IdentKey, Keys.Pin);
    if (Keys.DisplayKey != Keys.IdentKey) FDisplayIndex.Add(Keys.DisplayKey, Keys.Pin);
  }
}

std::vector<TQnBasicPin*> TQnBasicPinList::Indexed(const std::vector<uint32_t>& AKeys,
                                                   bool ADisplay) const {
  DropLeftEntries();
  std::vector<TQnBasicPin*> Found;
  const auto Collect = [&](const TFlatIndex<TQnBasicPin>& Index) {
    for (uint32_t Key : AKeys)
      Index.FindIf(Key, [&](TQnBasicPin* Pin) {
        Found.push_back(Pin);
        return false;
      });
  };
  Collect(FIdentIndex);
  // A pin whose display name differs from its ident name is indexed under both.
  if (ADisplay) Collect(FDisplayIndex);
  std::sort(Found.begin(), Found.end(),
            [this](TQnBasicPin* A, TQnBasicPin* B) { return EntryOf(A)->Slot < EntryOf(B)->Slot; });
  Found.erase(std::unique(Found.begin(), Found.end()), Found.end());
  return Found;
}

TQnIndexedPin* TQnBasicPinList::EntryOf(const TQnBasicPin* APin) const {
  auto It = const_cast<TQnBasicPinList*>(this)->FEntries.find(APin);
  return It == FEntries.end() ? nullptr : &It->second;
}

TQnIndexedPin& TQnBasicPinList::MakeEntry(TQnBasicPin* APin) {
  return FEntries[APin];
}

void TQnBasicPinList::DropEntry(TQnBasicPin* APin) {
  FEntries.erase(APin);
}

TQnIndexedPin* TQnInternalPinList::EntryOf(const TQnBasicPin* APin) const {
  TQnIndexedPin& Entry = const_cast<TQnBasicPin*>(APin)->FRegistryEntry;
  return Entry.Slot >= 0 ? &Entry : nullptr;
}

const TQnIndexedPin* TQnInternalPinList::Listed(const TQnBasicPin* APin) const {
  // Looked for among the listed pins, never through the pointer, which may name a freed pin.
  const auto& Slots = SlotsOf();
  return std::find(Slots.begin(), Slots.end(), APin) == Slots.end() || !APin
             ? nullptr
             : &APin->FRegistryEntry;
}

struct TQnInternalPinList::TOwnedPins : TComponentExtension {
  // Most components own a few pins: those are held in the extension's own block.
  TQnSmallVector<TQnBasicPin*, 4> Pins;
  // The component goes before pins it owns have left the registry: they no longer name it.
  // Every pin listed is registered, and so alive: the registry takes its pins out of these
  // lists before it goes.
  ~TOwnedPins() override {
    if (Pins.empty()) return;
    TQnCriticalSectionGuard Guard(QnRegistrySection());
    for (TQnBasicPin* Pin : Pins)
      Pin->FRegistryEntry.OwnerListed = false;
  }
};

TQnInternalPinList::~TQnInternalPinList() {
  for (TQnBasicPin* Pin : SlotsOf())
    if (Pin) DropEntry(Pin);
}

TQnInternalPinList::TOwnedPins* TQnInternalPinList::OwnedPinsOf(TComponent* AOwner) {
  return AOwner ? dynamic_cast<TOwnedPins*>(AOwner->Extension()) : nullptr;
}

TQnIndexedPin& TQnInternalPinList::MakeEntry(TQnBasicPin* APin) {
  TQnIndexedPin& Entry = APin->FRegistryEntry;
  TComponent* Owner = APin->GetOwner();
  if (!Owner) return Entry;
  TOwnedPins* Owned = OwnedPinsOf(Owner);
  if (!Owned && !Owner->Extension()) Owner->SetExtension(Owned = new TOwnedPins);
  if (Owned) {
    Owned->Pins.push_back(APin);
    Entry.OwnerListed = true;
  }
  return Entry;
}

void TQnInternalPinList::DropEntry(TQnBasicPin* APin) {
  if (APin->FRegistryEntry.OwnerListed) {
    TComponent* Owner = APin->GetOwner();
    TQnSmallVector<TQnBasicPin*, 4>& Pins = OwnedPinsOf(Owner)->Pins;
    // Pins are mostly freed last first, so the search starts at the end.
    std::size_t At = Pins.size() - 1;
    while (Pins[At] != APin)
      --At;
    Pins[At] = Pins.back();
    Pins.pop_back();
    if (Pins.empty()) Owner->SetExtension(nullptr);
  }
  APin->FRegistryEntry = TQnIndexedPin();
}

void TQnInternalPinList::OwnerRenamed(TComponent* AOwner) {
  if (TOwnedPins* Owned = OwnedPinsOf(AOwner))
    for (TQnBasicPin* Pin : Owned->Pins)
      NameChanged(Pin);
}

void QnComponentRenamed(TComponent* AComponent) {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  if (TQnInternalPinList* Registry = QnPinRegistry()) Registry->OwnerRenamed(AComponent);
}

TQnHeldPins::TQnHeldPins(const TQnBasicPinList* AList,
                         std::initializer_list<std::string_view> ANames, bool ADisplay) {
  if (!AList) return;
  AList->UpdateNameIndex();
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  std::vector<uint32_t> Keys;
  for (std::string_view Name : ANames)
    Keys.push_back(FlatIndexKey(Name));
  FPins = AList->Indexed(Keys, ADisplay);
  for (TQnBasicPin* Pin : FPins)
    ++Pin->FRegistryVisits;
}

TQnHeldPins::~TQnHeldPins() {
  if (FPins.empty()) return;
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  for (TQnBasicPin* Pin : FPins)
    --Pin->FRegistryVisits;
}

void QnPinNamesChanged(TQnBasicPin* APin) {
  if (!APin) return;
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  if (TQnInternalPinList* Registry = QnPinRegistry()) Registry->NameChanged(APin);
}

namespace {
std::atomic<TQnCriticalSection*> GRegistrySection{nullptr};
std::atomic<TQnInternalPinList*> GPinRegistry{nullptr};
std::atomic<TQnBasicPinList*> GPlaceholderList{nullptr};
std::atomic<TQnStateLinkRegistry*> GDesignTimeLinks{nullptr};
std::atomic<TQnStateLinkRegistry*> GRunTimeLinks{nullptr};
} // namespace

TQnCriticalSection* QnRegistrySection() {
  return GRegistrySection.load(std::memory_order_acquire);
}

void CreateQnRegistrySection() {
  GRegistrySection.store(new TQnCriticalSection);
}

void FreeQnRegistrySection() {
  delete GRegistrySection.exchange(nullptr);
}

TQnInternalPinList* QnPinRegistry() {
  return GPinRegistry.load(std::memory_order_acquire);
}

void CreateQnPinRegistry() {
  GPinRegistry.store(New<TQnInternalPinList>(false));
}

void FreeQnPinRegistry() {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  Free(GPinRegistry.exchange(nullptr));
}

TQnBasicPinList* QnPlaceholderList() {
  return GPlaceholderList.load(std::memory_order_acquire);
}

void CreateQnPlaceholderList() {
  GPlaceholderList.store(New<TQnBasicPinList>(true));
}

// Unhooked before the placeholders go, so that none of them finds the list while it dies.
void FreeQnPlaceholderList() {
  Free(GPlaceholderList.exchange(nullptr));
}

std::vector<TQnStateLinkRegistry::TRegistered>& TQnStateLinkRegistry::LinksToAdd(
    const std::string& Name) {
  auto [It, Made] = FByName.try_emplace(Name);
  if (!Made && It->second.empty()) --FEmptyNames;
  return It->second;
}

void TQnStateLinkRegistry::Add(TQnStateDispatcher* Link, const std::string& Name) {
  if (auto It = FByName.find(Name); It != FByName.end())
    for (const TRegistered& Registered : It->second)
      if (Registered.Link == Link) return;
  LinksToAdd(Name).push_back({FNext++, Link});
  ++FCount;
}

std::optional<uint64_t> TQnStateLinkRegistry::Take(TQnStateDispatcher* Link,
                                                   const std::string& Name) {
  auto It = FByName.find(Name);
  if (It == FByName.end()) return std::nullopt;
  std::vector<TRegistered>& Links = It->second;
  auto At = std::find_if(Links.begin(), Links.end(),
                         [Link](const TRegistered& Registered) { return Registered.Link == Link; });
  if (At == Links.end()) return std::nullopt;
  const uint64_t Order = At->Order;
  Links.erase(At);
  --FCount;
  if (Links.empty()) {
    ++FEmptyNames;
    NameFreed(Name);
  }
  // The empty entries go together once they are more than the others, so each costs O(1)
  // amortised and the map stays at most about twice the size its links need.
  if (FEmptyNames > 64 && FEmptyNames > FByName.size() - FEmptyNames) {
    std::erase_if(FByName, [](const auto& Entry) { return Entry.second.empty(); });
    FEmptyNames = 0;
  }
  return Order;
}

void TQnStateLinkRegistry::Remove(TQnStateDispatcher* Link, const std::string& Name) {
  Take(Link, Name);
}

void TQnStateLinkRegistry::Rename(TQnStateDispatcher* Link, const std::string& OldName,
                                  const std::string& NewName) {
  if (OldName == NewName) return;
  const std::optional<uint64_t> Order = Take(Link, OldName);
  if (!Order) return;
  std::vector<TRegistered>& Links = LinksToAdd(NewName);
  // In the order of registration among the links of the new name.
  auto At = std::find_if(Links.begin(), Links.end(),
                         [&](const TRegistered& Other) { return Other.Order > *Order; });
  Links.insert(At, {*Order, Link});
  ++FCount;
}

TQnStateDispatcher* TQnStateLinkRegistry::Find(const std::string& Name) const {
  auto It = FByName.find(Name);
  return It == FByName.end() || It->second.empty() ? nullptr : It->second.front().Link;
}

std::string TQnStateLinkRegistry::FirstFreeName(const std::string& Prefix) {
  int& Number = FFirstFreeNumber.try_emplace(Prefix, 1).first->second;
  for (;; ++Number) {
    std::string Candidate = Prefix + std::to_string(Number);
    // Not taken past this number: the caller may not take it at all.
    if (!Find(Candidate)) return Candidate;
  }
}

// A name Prefix + N (N in decimal, without leading zeros) that no link bears any more.
void TQnStateLinkRegistry::NameFreed(const std::string& Name) {
  const std::size_t DigitsAt = Name.find_last_not_of("0123456789") + 1;
  const std::size_t Digits = Name.size() - DigitsAt;
  if (Digits == 0 || Digits > 9 || Name[DigitsAt] == '0') return;
  auto It = FFirstFreeNumber.find(Name.substr(0, DigitsAt));
  if (It == FFirstFreeNumber.end()) return;
  It->second = std::min(It->second, std::stoi(Name.substr(DigitsAt)));
}

TQnStateLinkRegistry* QnStateLinkRegistry(bool DesignTime) {
  return (DesignTime ? GDesignTimeLinks : GRunTimeLinks).load(std::memory_order_acquire);
}

void CreateQnStateLinkRegistries() {
  GDesignTimeLinks.store(new TQnStateLinkRegistry);
  GRunTimeLinks.store(new TQnStateLinkRegistry);
}

void FreeQnStateLinkRegistries() {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  delete GDesignTimeLinks.exchange(nullptr);
  delete GRunTimeLinks.exchange(nullptr);
}

void RegisterQnPin(TQnBasicPin* APin) {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  if (TQnInternalPinList* Registry = QnPinRegistry()) Registry->Add(APin);
}

void UnregisterQnPin(TQnBasicPin* APin) {
  for (;;) {
    {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      TQnInternalPinList* Registry = QnPinRegistry();
      if (!Registry || APin->FRegistryVisits.load() == 0) {
        if (Registry) Registry->Extract(APin);
        QnDropReferences(APin);
        return;
      }
    }
    // A walk on another thread is visiting the pin; it holds no section this thread needs.
    std::this_thread::yield();
  }
}

void QnKeepPin(TQnBasicPin* APin) {
  APin->FRegistryVisits.fetch_add(1);
}

void QnLetPinGo(TQnBasicPin* APin) {
  APin->FRegistryVisits.fetch_sub(1);
}

void ForEachListedPin(const TQnBasicPinList* List, bool (*Visit)(void* Context, TQnBasicPin* Pin),
                      void* Context) {
  if (!List) return;
  {
    TQnCriticalSectionGuard Guard(QnRegistrySection());
    // Slots stay where they are while a walk runs: removed pins leave holes.
    ++List->FWalks;
  }
  struct TWalkEnd {
    const TQnBasicPinList* List;
    ~TWalkEnd() {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      --List->FWalks;
    }
  } WalkEnd{List};
  for (std::size_t Slot = 0;; ++Slot) {
    TQnBasicPin* Pin;
    {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      while (Slot < List->FSlots.size() && !List->FSlots[Slot])
        ++Slot;
      if (Slot >= List->FSlots.size()) return;
      Pin = List->FSlots[Slot];
      ++Pin->FRegistryVisits;
    }
    struct TVisitEnd {
      TQnBasicPin* Pin;
      ~TVisitEnd() {
        TQnCriticalSectionGuard Guard(QnRegistrySection());
        --Pin->FRegistryVisits;
      }
    } End{Pin};
    if (!Visit(Context, Pin)) return;
  }
}
