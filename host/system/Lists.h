// TList: the host's ordered list. Every index outside 0..Count-1 raises EListError, so misuse by a
// caller is an exception, never undefined behaviour.
#pragma once

#include "host/system/Exceptions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace QnHost {

// Raises the EListError that names Index.
[[noreturn]] void RaiseListIndexError(int Index);

template <class T> class TList {
public:
  // The number of items, and whether there are none.
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }

  // The item at Index; raises EListError when Index is out of bounds.
  const T& operator[](int Index) const { return FItems[Check(Index)]; }
  T& operator[](int Index) { return FItems[Check(Index)]; }
  // The item at an index; First and Last raise EListError on an empty list.
  const T& First() const { return (*this)[0]; }
  const T& Last() const { return (*this)[Count() - 1]; }

  // Appends an item; its index.
  int Add(T Item) {
    FItems.push_back(std::move(Item));
    return Count() - 1;
  }
  // Puts an item at Index (0..Count), moving the later ones up.
  void Insert(int Index, T Item) {
    if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
    FItems.insert(FItems.begin() + Index, std::move(Item));
  }
  // Removes the item at Index.
  void Delete(int Index) { FItems.erase(FItems.begin() + Check(Index)); }
  // Removes the item at Index and gives it back.
  T Extract(int Index) {
    T Item = std::move(FItems[Check(Index)]);
    FItems.erase(FItems.begin() + Index);
    return Item;
  }
  // The index of the first item equal to Item, or -1.
  int IndexOf(const T& Item) const {
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
  }
  // Whether an item equal to Item is listed.
  bool Contains(const T& Item) const { return IndexOf(Item) >= 0; }
  // Removes the first occurrence; the index it had, or -1.
  int Remove(const T& Item) {
    int Index = IndexOf(Item);
    if (Index >= 0) Delete(Index);
    return Index;
  }
  // Swaps two items.
  void Exchange(int Index1, int Index2) { std::swap(FItems[Check(Index1)], FItems[Check(Index2)]); }
  // Moves the item at From to the index To.
  void Move(int From, int To) {
    T Item = Extract(From);
    Insert(To, std::move(Item));
  }
  // Removes every item.
  void Clear() { FItems.clear(); }

  // The items in order, for range-for.
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::size_t Check(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    return static_cast<std::size_t>(Index);
  }

  std::vector<T> FItems;
};

} // namespace QnHost
