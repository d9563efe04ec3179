// TFlatIndex: a hash index from the hash of a key (a name) to the objects that bear it, for
// look-ups among very many objects. The first object of each hash sits in one flat table with
// the hash beside it, so that a look-up among a million objects costs about one cache miss and
// adding or taking out an object allocates nothing but the table's growth; further objects of a
// hash (objects that bear one name, or names whose hashes collide) wait in a side map, so that
// they never make long runs in the table that other hashes would have to walk. The index compares
// hashes only: the caller compares the names of what it finds.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QnHost {

// The hash under which a flat index files a name.
inline uint32_t FlatIndexKey(std::string_view AName) {
  const std::size_t Hash = std::hash<std::string_view>{}(AName);
  return static_cast<uint32_t>(Hash ^ (Hash >> 32));
}

template <class T> class TFlatIndex {
public:
  // The number of (key, object) entries.
  std::size_t Count() const { return FCount + FMore.size(); }
  // Adds the entry; an object may be filed under several keys, and a key may file several.
  void Add(uint32_t AKey, T* AItem) {
    if (Find(AKey) != None)
      FMore.emplace(AKey, AItem);
    else
      Insert(AKey, AItem);
  }
  // Takes the entry out; nothing happens when it is not there.
  void Remove(uint32_t AKey, T* AItem);
  // Calls Visit(object) for every object filed under AKey, in no particular order, until Visit
  // returns true; answers the object it stopped at, or null.
  template <class F> T* FindIf(uint32_t AKey, F&& Visit) const {
    const std::size_t At = Find(AKey);
    if (At == None) return nullptr;
    if (Visit(FSlots[At].Item)) return FSlots[At].Item;
    if (FMore.empty()) return nullptr;
    for (auto [It, End] = FMore.equal_range(AKey); It != End; ++It)
      if (Visit(It->second)) return It->second;
    return nullptr;
  }

private:
  // A free slot has no object. Keys are unique in the table; a key lies after its home slot
  // (linear probing), so a look-up ends at the first free slot.
  struct TSlot {
    T* Item = nullptr;
    uint32_t Key = 0;
  };
  static constexpr std::size_t None = ~std::size_t{0};
  // The table is kept between one eighth and one half full: the upper bound keeps the runs that
  // a look-up walks short, the lower bound gives the memory back after many objects went.
  static constexpr std::size_t MinSlots = 16;

  std::size_t Home(uint32_t AKey) const {
    return static_cast<std::size_t>((AKey * 0x9E3779B97F4A7C15ull) >> FShift);
  }
  std::size_t Next(std::size_t I) const { return (I + 1) & (FSlots.size() - 1); }
  // The slot of AKey, or None.
  std::size_t Find(uint32_t AKey) const {
    if (FSlots.empty()) return None;
    for (std::size_t I = Home(AKey); FSlots[I].Item; I = Next(I))
      if (FSlots[I].Key == AKey) return I;
    return None;
  }
  // Puts a key that is not in the table into it.
  void Insert(uint32_t AKey, T* AItem) {
    if ((FCount + 1) * 2 > FSlots.size()) Rehash(std::max(MinSlots, FSlots.size() * 2));
    std::size_t I = Home(AKey);
    while (FSlots[I].Item)
      I = Next(I);
    FSlots[I] = {AItem, AKey};
    ++FCount;
  }
  // Frees the slot, moving later entries of its run up so that no look-up stops short.
  void Erase(std::size_t AHole);
  // Makes a table of ASlots slots (a power of two) and puts every entry back into it.
  void Rehash(std::size_t ASlots) {
    std::vector<TSlot> Old = std::exchange(FSlots, std::vector<TSlot>(ASlots));
    FShift = 64 - std::countr_zero(ASlots);
    FCount = 0;
    for (const TSlot& Slot : Old)
      if (Slot.Item) Insert(Slot.Key, Slot.Item);
  }

  std::vector<TSlot> FSlots;
  std::size_t FCount = 0; // entries in FSlots
  int FShift = 64;
  std::unordered_multimap<uint32_t, T*> FMore;
};

template <class T> void TFlatIndex<T>::Remove(uint32_t AKey, T* AItem) {
  const std::size_t At = Find(AKey);
  if (At == None) return;
  if (FSlots[At].Item != AItem) {
    for (auto [It, End] = FMore.equal_range(AKey); It != End; ++It)
      if (It->second == AItem) {
        FMore.erase(It);
        return;
      }
    return;
  }
  // Another object of the key takes the slot, else the slot is freed.
  if (auto It = FMore.find(AKey); It != FMore.end()) {
    FSlots[At].Item = It->second;
    FMore.erase(It);
    return;
  }
  Erase(At);
  if (FSlots.size() > MinSlots && FCount * 8 < FSlots.size()) Rehash(FSlots.size() / 2);
}

template <class T> void TFlatIndex<T>::Erase(std::size_t AHole) {
  // An entry after the hole moves into it when the hole lies between its home and it.
  const std::size_t Mask = FSlots.size() - 1;
  for (std::size_t I = Next(AHole); FSlots[I].Item; I = Next(I)) {
    const std::size_t HomeOfI = Home(FSlots[I].Key);
    if (((I - HomeOfI) & Mask) >= ((I - AHole) & Mask)) {
      FSlots[AHole] = FSlots[I];
      AHole = I;
    }
  }
  FSlots[AHole] = {};
  --FCount;
}

} // namespace QnHost
