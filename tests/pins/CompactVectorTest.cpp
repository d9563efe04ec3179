// The compact list that pins keep their short lists in, against std::vector as the model.
#include "pins/core/QnCompactVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<intptr_t> ContentsOf(const TQnCompactVector<intptr_t>& List) {
  return std::vector<intptr_t>(List.begin(), List.end());
}

// A long random run of every change, from and back to the empty list, so that growing, moving
// down after an erase, truncating and giving the room back each meet full, half-full and empty
// lists.
TEST(CompactVector, KeepsItsItemsInOrderThroughEveryChange) {
  TQnCompactVector<intptr_t> List;
  std::vector<intptr_t> Model;
  EXPECT_EQ(List.size(), 0u);
  EXPECT_EQ(List.begin(), List.end());
  std::mt19937 Random(12);
  for (intptr_t Step = 0; Step < 20000; ++Step) {
    const unsigned Choice = Random() % 16;
    if (Model.empty() || Choice < 7) {
      List.push_back(Step);
      Model.push_back(Step);
    } else if (Choice < 8) {
      // One of its own items, read from the block that a full list frees as it grows.
      const std::size_t At = Random() % Model.size();
      List.push_back(List[At]);
      Model.push_back(Model[At]);
    } else if (Choice < 11) {
      List.pop_back();
      Model.pop_back();
    } else if (Choice < 14) {
      const std::size_t At = Random() % Model.size();
      List.erase(At);
      Model.erase(Model.begin() + static_cast<std::ptrdiff_t>(At));
    } else if (Choice < 15) {
      const std::size_t Keep = Random() % (Model.size() + 1);
      List.truncate(Keep);
      Model.resize(Keep);
    } else {
      List.clear();
      Model.clear();
    }
    ASSERT_EQ(ContentsOf(List), Model) << "after step " << Step;
    if (!Model.empty()) {
      ASSERT_EQ(List.back(), Model.back());
    }
  }
}

TEST(CompactVector, AnEmptyListHasNoItemsToVisitAndCanBeTruncatedAndCleared) {
  TQnCompactVector<intptr_t> List;
  List.truncate(0);
  List.clear();
  int Visited = 0;
  for (intptr_t Item : List)
    Visited += static_cast<int>(Item) + 1;
  EXPECT_EQ(Visited, 0);
  List.push_back(7);
  List.pop_back();
  EXPECT_EQ(List.size(), 0u);
  EXPECT_EQ(List.begin(), List.end());
  EXPECT_EQ(sizeof(List), sizeof(void*));
}

} // namespace
