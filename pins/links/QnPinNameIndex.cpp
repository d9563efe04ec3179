#include "pins/links/internal/QnPinNameIndex.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {
// The table is kept between one eighth and one half full: the upper bound keeps the runs that a
// look-up walks short, the lower bound gives the memory back after a large form is freed.
constexpr std::size_t MinSlots = 16;
} // namespace

std::size_t TQnPinNameIndex::Find(uint32_t AKey) const {
  if (FSlots.empty()) return None;
  for (std::size_t I = Home(AKey); FSlots[I].Pin; I = Next(I))
    if (FSlots[I].Key == AKey) return I;
  return None;
}

void TQnPinNameIndex::Add(uint32_t AKey, TQnBasicPin* APin) {
  if (Find(AKey) != None)
    FMore.emplace(AKey, APin);
  else
    Insert(AKey, APin);
}

void TQnPinNameIndex::Insert(uint32_t AKey, TQnBasicPin* APin) {
  if ((FCount + 1) * 2 > FSlots.size()) Rehash(std::max(MinSlots, FSlots.size() * 2));
  std::size_t I = Home(AKey);
  while (FSlots[I].Pin)
    I = Next(I);
  FSlots[I] = {APin, AKey};
  ++FCount;
}

void TQnPinNameIndex::Remove(uint32_t AKey, TQnBasicPin* APin) {
  const std::size_t At = Find(AKey);
  if (At == None) return;
  if (FSlots[At].Pin != APin) {
    for (auto [It, End] = FMore.equal_range(AKey); It != End; ++It)
      if (It->second == APin) {
        FMore.erase(It);
        return;
      }
    return;
  }
  // Another pin of the key takes the slot, else the slot is freed.
  if (auto It = FMore.find(AKey); It != FMore.end()) {
    FSlots[At].Pin = It->second;
    FMore.erase(It);
    return;
  }
  Erase(At);
  if (FSlots.size() > MinSlots && FCount * 8 < FSlots.size()) Rehash(FSlots.size() / 2);
}

void TQnPinNameIndex::Erase(std::size_t AHole) {
  // An entry after the hole moves into it when the hole lies between its home and it.
  const std::size_t Mask = FSlots.size() - 1;
  for (std::size_t I = Next(AHole); FSlots[I].Pin; I = Next(I)) {
    const std::size_t HomeOfI = Home(FSlots[I].Key);
    if (((I - HomeOfI) & Mask) >= ((I - AHole) & Mask)) {
      FSlots[AHole] = FSlots[I];
      AHole = I;
    }
  }
  FSlots[AHole] = {};
  --FCount;
}

void TQnPinNameIndex::Rehash(std::size_t ASlots) {
  std::vector<TSlot> Old = std::exchange(FSlots, std::vector<TSlot>(ASlots));
  FShift = 64 - std::countr_zero(ASlots);
  FCount = 0;
  for (const TSlot& Slot : Old)
    if (Slot.Pin) Insert(Slot.Key, Slot.Pin);
}
