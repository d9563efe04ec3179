// TQnPinNameIndex: the hash index behind a pin list's look-ups by name, from the hash of a name
// to the pins that bear it. The first pin of each key sits in one flat table with the key beside
// it, so that a look-up in a registry of a million pins costs about one cache miss and adding or
// taking out a pin allocates nothing but the table's growth; further pins of a key (pins that
// bear one name, such as pins without owner) wait in a side map, so that they never make long
// runs in the table that other keys would have to walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TQnBasicPin;

class TQnPinNameIndex {
public:
  // The number of (key, pin) entries.
  std::size_t Count() const { return FCount + FMore.size(); }
  // Adds the entry; a pin may be indexed under several keys, and a key may name several pins.
  void Add(uint32_t AKey, TQnBasicPin* APin);
  // Takes the entry out; nothing happens when it is not there.
  void Remove(uint32_t AKey, TQnBasicPin* APin);
  // Calls Visit(pin) for every pin indexed under AKey, in no particular order.
  template <class F> void ForEach(uint32_t AKey, F&& Visit) const {
    const std::size_t At = Find(AKey);
    if (At == None) return;
    Visit(FSlots[At].Pin);
    if (FMore.empty()) return;
    for (auto [It, End] = FMore.equal_range(AKey); It != End; ++It)
      Visit(It->second);
  }

private:
  // A free slot has no pin. Keys are unique in the table; a key lies after its home slot
  // (linear probing), so a look-up ends at the first free slot.
  struct TSlot {
    TQnBasicPin* Pin = nullptr;
    uint32_t Key = 0;
  };
  static constexpr std::size_t None = ~std::size_t{0};
  std::size_t Home(uint32_t AKey) const {
    return static_cast<std::size_t>((AKey * 0x9E3779B97F4A7C15ull) >> FShift);
  }
  std::size_t Next(std::size_t I) const { return (I + 1) & (FSlots.size() - 1); }
  // The slot of AKey, or None.
  std::size_t Find(uint32_t AKey) const;
  // Puts a key that is not in the table into it.
  void Insert(uint32_t AKey, TQnBasicPin* APin);
  // Frees the slot, moving later entries of its run up so that no look-up stops short.
  void Erase(std::size_t AHole);
  // Makes a table of ASlots slots (a power of two) and puts every entry back into it.
  void Rehash(std::size_t ASlots);

  std::vector<TSlot> FSlots;
  std::size_t FCount = 0; // entries in FSlots
  int FShift = 64;
  std::unordered_multimap<uint32_t, TQnBasicPin*> FMore;
};
