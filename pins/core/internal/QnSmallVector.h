// TQnSmallVector: a list whose first few items live inside it, so that a short list costs no
// heap block (freeing many objects that each hold or gather one then allocates and frees
// nothing for it); past that room the items move to the heap, which doubles as they grow. For
// trivially copyable items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <class T, std::size_t InlineCount> class TQnSmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved with memcpy");
  static_assert(InlineCount > 0, "the inline room holds at least one item");

public:
  TQnSmallVector() = default;
  ~TQnSmallVector() {
    if (FItems != FInline) ::operator delete(FItems);
  }
  TQnSmallVector(const TQnSmallVector&) = delete;
  TQnSmallVector& operator=(const TQnSmallVector&) = delete;

  // The number of items.
  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  // The item at Index, which must be below size().
  T& operator[](std::size_t Index) { return FItems[Index]; }
  const T& operator[](std::size_t Index) const { return FItems[Index]; }
  // The last item; the list must not be empty.
  T& back() { return FItems[FSize - 1]; }
  T* begin() { return FItems; }
  T* end() { return FItems + FSize; }
  const T* begin() const { return FItems; }
  const T* end() const { return FItems + FSize; }

  // Appends Item, which may be one of the list's own items; past the room held, the items move
  // to a heap block twice as large (std::bad_alloc when memory runs out, the list unchanged).
  void push_back(const T& Item) {
    const T Copy = Item; // Grow frees the block Item may live in
    if (FSize == FCapacity) Grow();
    FItems[FSize++] = Copy;
  }
  // Drops the last item; the list must not be empty.
  void pop_back() { --FSize; }

private:
  void Grow() {
    const uint32_t Capacity = FCapacity * 2;
    T* Items = static_cast<T*>(::operator new(Capacity * sizeof(T)));
    std::memcpy(static_cast<void*>(Items), FItems, FSize * sizeof(T));
    if (FItems != FInline) ::operator delete(FItems);
    FItems = Items;
    FCapacity = Capacity;
  }

  T* FItems = FInline;
  uint32_t FSize = 0;
  uint32_t FCapacity = InlineCount;
  T FInline[InlineCount];
};
