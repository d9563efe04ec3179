// The flat hash index, against a reference multimap: keys that share home slots and runs that
// wrap around the table's end are where taking entries out goes wrong.
#include "host/system/FlatIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

using namespace QnHost;

namespace {

struct TItem {};
using TIndex = TFlatIndex<TItem>;

// Fake objects: the index only stores and compares the pointers.
TItem* ItemNo(std::uintptr_t N) {
  return reinterpret_cast<TItem*>((N + 1) * 16);
}

std::vector<TItem*> Found(const TIndex& Index, uint32_t Key) {
  std::vector<TItem*> Items;
  Index.FindIf(Key, [&](TItem* Item) {
    Items.push_back(Item);
    return false;
  });
  std::sort(Items.begin(), Items.end());
  return Items;
}

// Every key of the reference finds exactly its pins in the index.
void ExpectSame(const TIndex& Index, const std::multimap<uint32_t, TItem*>& Ref,
                uint32_t KeyCount) {
  ASSERT_EQ(Index.Count(), Ref.size());
  for (uint32_t Key = 0; Key < KeyCount; ++Key) {
    std::vector<TItem*> Expected;
    for (auto [It, End] = Ref.equal_range(Key); It != End; ++It)
      Expected.push_back(It->second);
    std::sort(Expected.begin(), Expected.end());
    ASSERT_EQ(Found(Index, Key), Expected) << "key " << Key;
  }
}

TEST(FlatIndex, AgreesWithAMultimapThroughGrowthRemovalsAndShrinking) {
  // Few distinct keys for many pins, so that clusters are long and wrap around; then the
  // table grows to thousands of entries and shrinks back as they are taken out at random.
  for (uint32_t KeyCount : {3u, 40u, 5000u}) {
    SCOPED_TRACE(KeyCount);
    std::mt19937 Random(KeyCount);
    TIndex Index;
    std::multimap<uint32_t, TItem*> Ref;
    std::vector<std::pair<uint32_t, TItem*>> Entries;
    for (std::uintptr_t N = 0; N < 4000; ++N) {
      const uint32_t Key = Random() % KeyCount;
      Index.Add(Key, ItemNo(N));
      Ref.emplace(Key, ItemNo(N));
      Entries.emplace_back(Key, ItemNo(N));
      if (N % 997 == 0) ExpectSame(Index, Ref, KeyCount);
    }
    ExpectSame(Index, Ref, KeyCount);
    std::shuffle(Entries.begin(), Entries.end(), Random);
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      const auto [Key, Item] = Entries[I];
      Index.Remove(Key, Item);
      for (auto [It, End] = Ref.equal_range(Key); It != End; ++It)
        if (It->second == Item) {
          Ref.erase(It);
          break;
        }
      if (I % 331 == 0) ExpectSame(Index, Ref, KeyCount);
    }
    ExpectSame(Index, Ref, KeyCount);
  }
}

TEST(FlatIndex, OneObjectUnderTwoKeysAndRemovingWhatIsNotThere) {
  TIndex Index;
  Index.Remove(1, ItemNo(1)); // empty: nothing happens
  Index.Add(1, ItemNo(1));
  Index.Add(2, ItemNo(1));
  Index.Add(1, ItemNo(2));
  Index.Remove(2, ItemNo(2)); // that pin is not under that key
  Index.Remove(3, ItemNo(1));
  EXPECT_EQ(Index.Count(), 3u);
  EXPECT_EQ(Found(Index, 1), (std::vector<TItem*>{ItemNo(1), ItemNo(2)}));
  Index.Remove(1, ItemNo(1));
  EXPECT_EQ(Found(Index, 1), (std::vector<TItem*>{ItemNo(2)}));
  EXPECT_EQ(Found(Index, 2), (std::vector<TItem*>{ItemNo(1)}));
  // The search stops at the first object the caller accepts.
  EXPECT_EQ(Index.FindIf(1, [](TItem* Item) { return Item == ItemNo(2); }), ItemNo(2));
  EXPECT_EQ(Index.FindIf(2, [](TItem*) { return false; }), nullptr);
}

} // namespace
