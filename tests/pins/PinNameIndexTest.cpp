// The flat name index of the pin lists, against a reference multimap: keys that share home slots
// and clusters that wrap around the table's end are where taking entries out goes wrong.
#include "pins/links/internal/QnPinNameIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// Fake pins: the index only stores and compares the pointers.
TQnBasicPin* PinNo(std::uintptr_t N) {
  return reinterpret_cast<TQnBasicPin*>((N + 1) * 16);
}

std::vector<TQnBasicPin*> Found(const TQnPinNameIndex& Index, uint32_t Key) {
  std::vector<TQnBasicPin*> Pins;
  Index.ForEach(Key, [&](TQnBasicPin* Pin) { Pins.push_back(Pin); });
  std::sort(Pins.begin(), Pins.end());
  return Pins;
}

// Every key of the reference finds exactly its pins in the index.
void ExpectSame(const TQnPinNameIndex& Index, const std::multimap<uint32_t, TQnBasicPin*>& Ref,
                uint32_t KeyCount) {
  ASSERT_EQ(Index.Count(), Ref.size());
  for (uint32_t Key = 0; Key < KeyCount; ++Key) {
    std::vector<TQnBasicPin*> Expected;
    for (auto [It, End] = Ref.equal_range(Key); It != End; ++It)
      Expected.push_back(It->second);
    std::sort(Expected.begin(), Expected.end());
    ASSERT_EQ(Found(Index, Key), Expected) << "key " << Key;
  }
}

TEST(PinNameIndex, AgreesWithAMultimapThroughGrowthRemovalsAndShrinking) {
  // Few distinct keys for many pins, so that clusters are long and wrap around; then the
  // table grows to thousands of entries and shrinks back as they are taken out at random.
  for (uint32_t KeyCount : {3u, 40u, 5000u}) {
    SCOPED_TRACE(KeyCount);
    std::mt19937 Random(KeyCount);
    TQnPinNameIndex Index;
    std::multimap<uint32_t, TQnBasicPin*> Ref;
    std::vector<std::pair<uint32_t, TQnBasicPin*>> Entries;
    for (std::uintptr_t N = 0; N < 4000; ++N) {
      const uint32_t Key = Random() % KeyCount;
      Index.Add(Key, PinNo(N));
      Ref.emplace(Key, PinNo(N));
      Entries.emplace_back(Key, PinNo(N));
      if (N % 997 == 0) ExpectSame(Index, Ref, KeyCount);
    }
    ExpectSame(Index, Ref, KeyCount);
    std::shuffle(Entries.begin(), Entries.end(), Random);
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      const auto [Key, Pin] = Entries[I];
      Index.Remove(Key, Pin);
      for (auto [It, End] = Ref.equal_range(Key); It != End; ++It)
        if (It->second == Pin) {
          Ref.erase(It);
          break;
        }
      if (I % 331 == 0) ExpectSame(Index, Ref, KeyCount);
    }
    ExpectSame(Index, Ref, KeyCount);
  }
}

TEST(PinNameIndex, OnePinUnderTwoKeysAndRemovingWhatIsNotThere) {
  TQnPinNameIndex Index;
  Index.Remove(1, PinNo(1)); // empty: nothing happens
  Index.Add(1, PinNo(1));
  Index.Add(2, PinNo(1));
  Index.Add(1, PinNo(2));
  Index.Remove(2, PinNo(2)); // that pin is not under that key
  Index.Remove(3, PinNo(1));
  EXPECT_EQ(Index.Count(), 3u);
  EXPECT_EQ(Found(Index, 1), (std::vector<TQnBasicPin*>{PinNo(1), PinNo(2)}));
  Index.Remove(1, PinNo(1));
  EXPECT_EQ(Found(Index, 1), (std::vector<TQnBasicPin*>{PinNo(2)}));
  EXPECT_EQ(Found(Index, 2), (std::vector<TQnBasicPin*>{PinNo(1)}));
}

} // namespace
