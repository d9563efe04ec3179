/*
 * Replaces the global allocation operators with malloc and free and raises a thread-local count on
 * each allocation. Nothing resets the count, so a caller measures a stretch of its own thread's
 * work by the difference between two readings.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long GAllocations = 0;
}

long CurrentThreadAllocations() {
  return GAllocations;
}

void* operator new(std::size_t Size) {
  ++GAllocations;
  // malloc(0) may return null, which would read as out of memory here, so an empty request takes
  // one byte.
  if (void* Block = std::malloc(Size ? Size : 1)) return Block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
  return operator new(Size);
}
void operator delete(void* Block) noexcept {
  std::free(Block);
}
void operator delete[](void* Block) noexcept {
  std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept {
  std::free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept {
  std::free(Block);
}
// The no-throw forms too, so that every block is taken and given back by the same pair.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  ++GAllocations;
  return std::malloc(Size ? Size : 1);
}
void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept {
  return operator new(Size, Tag);
}
void operator delete(void* Block, const std::nothrow_t&) noexcept {
  std::free(Block);
}
void operator delete[](void* Block, const std::nothrow_t&) noexcept {
  std::free(Block);
}
