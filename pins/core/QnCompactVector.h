// TQnCompactVector: a growing array of trivially copyable items in one pointer, for lists that
// every pin holds and most keep short or empty. The counts sit at the head of the items' block
// and an empty list has no block; the C library's allocator hands out blocks of 8 modulo 16
// bytes, so for pointer-sized items the head takes no more room than the items alone would. A
// framework internal, public because the pins hold them; it has no lock of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <class T> class TQnCompactVector {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved with memcpy");
  static_assert(alignof(T) <= 8, "items follow the 8-byte head of their block");

public:
  TQnCompactVector() = default;
  ~TQnCompactVector() { ::operator delete(FBlock); }
  TQnCompactVector(const TQnCompactVector&) = delete;
  TQnCompactVector& operator=(const TQnCompactVector&) = delete;

  // The number of items.
  std::size_t size() const { return FBlock ? FBlock->Size : 0; }
  // The item at Index, which must be below size().
  T& operator[](std::size_t Index) { return Items()[Index]; }
  const T& operator[](std::size_t Index) const { return Items()[Index]; }
  // The last item; the list must not be empty.
  T& back() { return Items()[FBlock->Size - 1]; }
  // The items as a range; both null while the list has no block.
  T* begin() { return Items(); }
  T* end() { return Items() + size(); }
  const T* begin() const { return Items(); }
  const T* end() const { return Items() + size(); }

  // Appends Item, which may be one of the list's own items, doubling the room when it is full
  // (std::bad_alloc when memory runs out).
  void push_back(const T& Item) {
    const T Copy = Item; // Grow frees the block Item may live in
    if (!FBlock || FBlock->Size == FBlock->Capacity) Grow();
    Items()[FBlock->Size++] = Copy;
  }
  // Drops the last item; the list must not be empty.
  void pop_back() { --FBlock->Size; }
  // Drops the item at Index (below size()); the later ones move down.
  void erase(std::size_t Index) {
    T* const At = Items() + Index;
    std::memmove(static_cast<void*>(At), At + 1, (FBlock->Size - Index - 1) * sizeof(T));
    --FBlock->Size;
  }
  // Keeps the first Size items (at most size()), keeping the room.
  void truncate(std::size_t Size) {
    if (FBlock) FBlock->Size = static_cast<uint32_t>(Size);
  }
  // Drops every item and gives the room back.
  void clear() {
    ::operator delete(FBlock);
    FBlock = nullptr;
  }

private:
  // The head of the block; the items follow it.
  struct alignas(8) THead {
    uint32_t Size;
    uint32_t Capacity;
  };

  T* Items() const { return FBlock ? reinterpret_cast<T*>(FBlock + 1) : nullptr; }

  void Grow() {
    const uint32_t Size = FBlock ? FBlock->Size : 0;
    const uint32_t Capacity = FBlock ? FBlock->Capacity * 2 : 2;
    auto* Block = new (::operator new(sizeof(THead) + Capacity * sizeof(T))) THead{Size, Capacity};
    if (Size) std::memcpy(static_cast<void*>(Block + 1), Items(), Size * sizeof(T));
    ::operator delete(FBlock);
    FBlock = Block;
  }

  THead* FBlock = nullptr;
};
