#include "pins/core/internal/QnSmallVector.h"

#include <gtest/gtest.h>

#include <cstddef>

// Filled up to, at and past its inline room, the list holds its items in order, and dropping
// them from the end leaves the rest as they were.
TEST(SmallVector, KeepsItsItemsInOrderWithinAndPastItsInlineRoom) {
  for (std::size_t Count : {0u, 1u, 4u, 5u, 33u}) {
    SCOPED_TRACE(Count);
    TQnSmallVector<std::size_t, 4> Items;
    for (std::size_t I = 0; I < Count; ++I)
      Items.push_back(I * 7);
    ASSERT_EQ(Items.size(), Count);
    EXPECT_EQ(Items.empty(), Count == 0);
    for (std::size_t I = 0; I < Count; ++I)
      EXPECT_EQ(Items[I], I * 7);
    for (std::size_t Left = Count; Left > 0; --Left) {
      EXPECT_EQ(Items.back(), (Left - 1) * 7);
      Items.pop_back();
    }
    EXPECT_TRUE(Items.empty());
  }
}

// An item of the list itself appended just when the list moves to a larger block arrives whole
// (the block it was read from is freed by the move).
TEST(SmallVector, AppendsOneOfItsOwnItemsAsItGrows) {
  TQnSmallVector<std::size_t, 2> Items;
  Items.push_back(41);
  for (std::size_t Count = 2; Count <= 16; ++Count) {
    Items.push_back(Items[0]);
    ASSERT_EQ(Items.size(), Count);
    ASSERT_EQ(Items.back(), 41u);
  }
}
