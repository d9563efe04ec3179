// TQnCompactVector: a growing array of trivially copyable items in 16 bytes (a pointer and two
// 32-bit counts), for lists that every pin holds and most keep short or empty. A framework
// internal, public because the pins hold them; it has no lock of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <class T> class TQnCompactVector {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved with memcpy");

public:
  TQnCompactVector() = default;
  ~TQnCompactVector() { ::operator delete(FItems); }
  TQnCompactVector(const TQnCompactVector&) = delete;
  TQnCompactVector& operator=(const TQnCompactVector&) = delete;

  // The number of items.
  std::size_t size() const { return FSize; }
  // The item at Index, which must be below size().
  T& operator[](std::size_t Index) { return FItems[Index]; }
  const T& operator[](std::size_t Index) const { return FItems[Index]; }
  // The last item; the list must not be empty.
  T& back() { return FItems[FSize - 1]; }
  T* begin() { return FItems; }
  T* end() { return FItems + FSize; }
  const T* begin() const { return FItems; }
  const T* end() const { return FItems + FSize; }

  // Appends Item, doubling the room when it is full (std::bad_alloc when memory runs out).
  void push_back(const T& Item) {
    if (FSize == FCapacity) Grow();
    FItems[FSize++] = Item;
  }
  // Drops the last item; the list must not be empty.
  void pop_back() { --FSize; }
  // Drops the item at Index (below size()); the later ones move down.
  void erase(std::size_t Index) {
    std::memmove(static_cast<void*>(FItems + Index), FItems + Index + 1,
                 (FSize - Index - 1) * sizeof(T));
    --FSize;
  }
  // Keeps the first Size items (at most size()), keeping the room.
  void truncate(std::size_t Size) { FSize = static_cast<uint32_t>(Size); }
  // Drops every item and gives the room back.
  void clear() {
    ::operator delete(FItems);
    FItems = nullptr;
    FSize = FCapacity = 0;
  }

private:
  void Grow() {
    const uint32_t Capacity = FCapacity ? FCapacity * 2 : 2;
    T* Items = static_cast<T*>(::operator new(Capacity * sizeof(T)));
    if (FSize) std::memcpy(static_cast<void*>(Items), FItems, FSize * sizeof(T));
    ::operator delete(FItems);
    FItems = Items;
    FCapacity = Capacity;
  }

  T* FItems = nullptr;
  uint32_t FSize = 0;
  uint32_t FCapacity = 0;
};
