// The process-wide registries under the registry section: the pin registry (every live pin, in
// creation order), the placeholder list and the two state link registries; and the ordered pin
// lists they are made of. The registry section is only ever held for a short list operation: a
// walk over the pin registry visits each pin without it, so that no thread waits for a pin's
// section while it holds the registry section.
#pragma once

#include "pins/links/QnBasicPin.h"
#include "pins/links/QnIndexedPin.h"

#include "host/system/FlatIndex.h"
#include "host/system/Lists.h"
#include "host/system/Object.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class TQnStateDispatcher;

// An ordered list of pins, owning or not; an owning list frees the pins it deletes or removes,
// and those it holds when it is freed. Adding and extracting a pin cost O(1) amortised, and pins
// are found by name through a hash index of their names without the root form: a pin's names are
// indexed lazily, at the first look-up after the pin was added or its names were marked changed
// (NameChanged). The list is guarded by the registry section, which its callers hold.
class TQnBasicPinList : public QnHost::TObject {
  QN_CLASS(TQnBasicPinList)
  friend class TQnHeldPins;
  friend void ForEachListedPin(const TQnBasicPinList*, bool (*)(void*, TQnBasicPin*), void*);

public:
  explicit TQnBasicPinList(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
  ~TQnBasicPinList() override;

  int Count() const { return FCount; }
  // The pin at that position, counted over the listed pins in list order.
  TQnBasicPin* operator[](int Index) const;
  bool OwnsObjects() const { return FOwnsObjects; }

  // The pin's position; a pin already in the list is not added again.
  int Add(TQnBasicPin* APin);
  // The pin's position, or -1; APin may be a pin freed already. O(Count) for the pin registry,
  // which keeps its entries in the pins.
  int IndexOf(const TQnBasicPin* APin) const;
  bool Contains(const TQnBasicPin* APin) const { return Listed(APin) != nullptr; }
  void Delete(int Index);
  // Deletes the pin; the position it had, or -1. Counting the position may cost O(Count) after
  // other removals; Extract does not.
  int Remove(TQnBasicPin* APin);
  // Takes the pin out without freeing it, also from an owning list; O(1) amortised.
  void Extract(TQnBasicPin* APin);
  // The pin's names may have changed: they are indexed again before the next look-up. Nothing
  // happens for a pin that is not listed.
  void NameChanged(TQnBasicPin* APin);

  // The first pin, in list order, whose ident name or display name matches APinName, within the
  // root ARoot (null: any root); null when none does.
  TQnBasicPin* GetByIdentName(QnHost::TComponent* ARoot, const std::string& APinName) const;
  TQnBasicPin* GetByDisplayName(QnHost::TComponent* ARoot, const std::string& APinName) const;

protected:
  // Where the list keeps what it knows of a listed pin; null when the pin is not listed. APin
  // must be alive.
  virtual TQnIndexedPin* EntryOf(const TQnBasicPin* APin) const;
  // The same for any pointer, also one to a pin freed already.
  virtual const TQnIndexedPin* Listed(const TQnBasicPin* APin) const { return EntryOf(APin); }
  virtual TQnIndexedPin& MakeEntry(TQnBasicPin* APin);
  virtual void DropEntry(TQnBasicPin* APin);
  // The slots, in list order; removed pins leave null holes.
  const std::vector<TQnBasicPin*>& SlotsOf() const { return FSlots; }

private:
  struct TComputedKeys {
    TQnBasicPin* Pin;
    uint32_t Stamp;
    uint32_t IdentKey;
    uint32_t DisplayKey;
  };
  void Unindex(TQnBasicPin* APin, TQnIndexedPin& AEntry);
  // A pin that leaves the list leaves its index entries for later (FLeft): a registry of many
  // pins has an index far larger than the caches, and freeing a form would touch it at random
  // for every pin. They are taken out before the index is next read or added to, and at the
  // latest once they outnumber the pins left by far, so their memory stays bounded.
  void LeaveIndex(TQnBasicPin* APin, TQnIndexedPin& AEntry);
  void DropLeftEntries() const;
  void DropPending(TQnIndexedPin& AEntry);
  void Take(TQnBasicPin* APin);
  // Closes the holes left by removed pins, so that slots are positions again; not while a walk
  // runs over the list.
  void Compact() const;
  // The position of a listed pin, counted over the listed pins.
  int PositionOf(const TQnIndexedPin& AEntry) const;
  // Indexes the names of the pins that wait; takes the registry section, and leaves it while it
  // asks the pins for their names.
  void UpdateNameIndex() const;
  // The listed pins indexed under one of AKeys (hashes of names without the root form), in list
  // order; under the registry section.
  std::vector<TQnBasicPin*> Indexed(const std::vector<uint32_t>& AKeys, bool ADisplay) const;

  mutable std::vector<TQnBasicPin*> FSlots;
  mutable int FHoles = 0;
  mutable int FWalks = 0;
  int FCount = 0;
  bool FOwnsObjects;
  mutable QnHost::TFlatIndex<TQnBasicPin> FIdentIndex;
  mutable QnHost::TFlatIndex<TQnBasicPin> FDisplayIndex;
  mutable std::vector<TQnBasicPin*> FPending;
  // Index entries of pins gone from the list: the key, the pin, and which index holds it.
  struct TLeftEntry {
    uint32_t Key;
    bool Display;
    TQnBasicPin* Pin;
  };
  mutable std::vector<TLeftEntry> FLeft;
  std::unordered_map<const TQnBasicPin*, TQnIndexedPin> FEntries;
};
QN_DEFINE_CLASS(TQnBasicPinList, QnHost::TObject);

// Pins of a list that may bear a name, found through the list's index, held so that none can
// leave the list (nor be destroyed) while the caller asks them for their names.
class TQnHeldPins {
public:
  // The pins indexed under one of ANames (names without the root form), in list order; with
  // ADisplay by their display names too.
  TQnHeldPins(const TQnBasicPinList* AList, std::initializer_list<std::string_view> ANames,
              bool ADisplay);
  ~TQnHeldPins();
  TQnHeldPins(const TQnHeldPins&) = delete;
  TQnHeldPins& operator=(const TQnHeldPins&) = delete;

  const std::vector<TQnBasicPin*>& Pins() const { return FPins; }

private:
  std::vector<TQnBasicPin*> FPins;
};

// The class of the pin registry. It keeps what it knows of each pin in the pin itself.
class TQnInternalPinList : public TQnBasicPinList {
  QN_CLASS(TQnInternalPinList)
public:
  using TQnBasicPinList::TQnBasicPinList;
  // The components no longer list the pins still registered.
  ~TQnInternalPinList() override;

  // The pin of that ident name (else of that display name), or a new placeholder for it; null
  // for an empty ident name.
  TQnBasicPin* GetByNameCreate(QnHost::TComponent* ARoot, TQnPinType AType,
                               const std::string& APinIdentName, const std::string& APinDisplayName,
                               const std::string& ACreatedFrom);

  // The names of the pins AOwner owns may have changed (it was renamed).
  void OwnerRenamed(QnHost::TComponent* AOwner);

protected:
  TQnIndexedPin* EntryOf(const TQnBasicPin* APin) const override;
  const TQnIndexedPin* Listed(const TQnBasicPin* APin) const override;
  TQnIndexedPin& MakeEntry(TQnBasicPin* APin) override;
  void DropEntry(TQnBasicPin* APin) override;

private:
  // The registered pins of a component that owns some, attached to the component, so that a
  // renamed component's pins are found without asking the component for its properties (it may
  // still be under construction), and a pin comes and goes without a process-wide map.
  struct TOwnedPins;
  static TOwnedPins* OwnedPinsOf(QnHost::TComponent* AOwner);
};
QN_DEFINE_CLASS(TQnInternalPinList, TQnBasicPinList);

// The names of APin may have changed (its component was renamed, it moved in its pin list): the
// pin registry indexes them again before its next look-up.
void QnPinNamesChanged(TQnBasicPin* APin);

// The names of AComponent's pins may have changed: the pin registry indexes them again before
// its next look-up. The framework's start makes it the host's hook for renamed components.
void QnComponentRenamed(QnHost::TComponent* AComponent);

class TQnCriticalSection;

// Each is made by the framework's start and freed by its end, and is null outside that span.
// The registry section serialises the pin registry, the state link registries and the
// placeholder list; it is made first and freed last.
TQnCriticalSection* QnRegistrySection();
void CreateQnRegistrySection();
void FreeQnRegistrySection();

// The pin registry does not own its pins.
TQnInternalPinList* QnPinRegistry();
void CreateQnPinRegistry();
void FreeQnPinRegistry();

// Owns the placeholders that wait for their pins; freeing it frees every placeholder left.
TQnBasicPinList* QnPlaceholderList();
void CreateQnPlaceholderList();
void FreeQnPlaceholderList();

// The state links of forms being designed and those of running forms; neither owns its links.
// The state links of one mode by name; guarded by the registry section.
class TQnStateLinkRegistry {
public:
  int Count() const { return static_cast<int>(FCount); }
  // Registers Link under Name; a link already registered under Name is not added again.
  void Add(TQnStateDispatcher* Link, const std::string& Name);
  // Unregisters Link, registered under Name; nothing happens for a link that is not registered
  // under Name. O(the links of that name) on average.
  void Remove(TQnStateDispatcher* Link, const std::string& Name);
  // Link, registered under OldName, is now named NewName.
  void Rename(TQnStateDispatcher* Link, const std::string& OldName, const std::string& NewName);
  // The link of that name registered first, or null; O(1) on average.
  TQnStateDispatcher* Find(const std::string& Name) const;
  // The first name Prefix + N (N = 1, 2, ...) that no link bears; O(1) amortised while the
  // links of those names are only made, so that making many unnamed links stays linear.
  std::string FirstFreeName(const std::string& Prefix);

private:
  // A link with the count of its registration, so that of two links of one name the older is
  // found, also after a rename.
  struct TRegistered {
    uint64_t Order;
    TQnStateDispatcher* Link;
  };
  // Takes Link out of the links of Name; its registration count, or nothing when it was not
  // there.
  std::optional<uint64_t> Take(TQnStateDispatcher* Link, const std::string& Name);
  // The links of Name, to add one to (an empty entry is counted as in use again).
  std::vector<TRegistered>& LinksToAdd(const std::string& Name);

  // The links of each name, in the order of registration. A name whose last link left keeps its
  // empty entry until such entries outnumber the others: freeing a form of many links then
  // touches no other entry of the map for each link (as erasing one from a hash map does).
  std::unordered_map<std::string, std::vector<TRegistered>> FByName;
  std::size_t FCount = 0;
  std::size_t FEmptyNames = 0;
  uint64_t FNext = 0;
  // For each prefix FirstFreeName was asked for, a number below which every name Prefix + N is
  // taken; a name of that shape that falls free lowers it.
  std::unordered_map<std::string, int> FFirstFreeNumber;
  void NameFreed(const std::string& Name);
};
TQnStateLinkRegistry* QnStateLinkRegistry(bool DesignTime);
void CreateQnStateLinkRegistries();
void FreeQnStateLinkRegistries();

// A pin enters the registry once it is fully made and leaves it before its destruction begins,
// waiting for walks that are visiting it. Without a registry both do nothing.
void RegisterQnPin(TQnBasicPin* APin);
void UnregisterQnPin(TQnBasicPin* APin);
// Keeps APin registered, and so alive, until the matching QnLetPinGo: its unregistration waits.
// For a caller that read APin from a field of another pin under that pin's section, which APin's
// destruction clears (under the same section) before APin leaves the registry.
void QnKeepPin(TQnBasicPin* APin);
void QnLetPinGo(TQnBasicPin* APin);

// Calls Visit(pin) for every pin of List in order, until Visit returns false (a Visit that
// returns nothing sees every pin). The registry section guards List and is not held while Visit
// runs; the pin being visited cannot leave the pin registry (nor be destroyed) until Visit
// returns. Pins added after the walk began are visited too; removed ones are not.
void ForEachListedPin(const TQnBasicPinList* List, bool (*Visit)(void* Context, TQnBasicPin* Pin),
                      void* Context);
template <class F> void ForEachListedPin(const TQnBasicPinList* List, F&& Visit) {
  ForEachListedPin(
      List,
      [](void* Context, TQnBasicPin* Pin) -> bool {
        auto& Call = *static_cast<std::remove_reference_t<F>*>(Context);
        if constexpr (std::is_void_v<decltype(Call(Pin))>) {
          Call(Pin);
          return true;
        } else {
          return Call(Pin);
        }
      },
      &Visit);
}
template <class F> void ForEachRegisteredPin(F&& Visit) {
  ForEachListedPin(QnPinRegistry(), std::forward<F>(Visit));
}
