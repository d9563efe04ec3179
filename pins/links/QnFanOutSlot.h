// TQnFanOutSlot: where a source pin publishes the table its deliveries serve. Taking the table
// is one atomic addition and giving it back one subtraction; a replaced table goes when its last
// reader gives it back. The table itself is the framework's own (links/internal/QnFanOutTable.h);
// the slot is public only because the source pin holds one.
#pragma once

#include <atomic>
#include <cstdint>

class TQnFanOutTable;

// One word holds the table's address and the number of readers that took it since it was
// published; the readers that gave it back are counted on the table.
class TQnFanOutSlot {
public:
  TQnFanOutSlot() = default;
  ~TQnFanOutSlot() { Publish(nullptr); }
  TQnFanOutSlot(const TQnFanOutSlot&) = delete;
  TQnFanOutSlot& operator=(const TQnFanOutSlot&) = delete;

  // The current table (null when none was published), held until Release.
  TQnFanOutTable* Acquire();
  // Gives back a table taken by Acquire (not null).
  static void Release(TQnFanOutTable* ATable);
  // Replaces the table; the old one goes when its last reader gives it back.
  void Publish(TQnFanOutTable* ATable);

private:
  static constexpr int PointerBits = 48;
  static constexpr uint64_t OneReader = uint64_t{1} << PointerBits;
  static constexpr uint64_t PointerMask = OneReader - 1;
  // Beyond this many readers in the word, a reader moves the count into the table.
  static constexpr uint64_t FoldReaders = uint64_t{1} << 14;

  static TQnFanOutTable* TableOf(uint64_t AWord) {
    return reinterpret_cast<TQnFanOutTable*>(AWord & PointerMask);
  }
  static uint64_t ReadersOf(uint64_t AWord) { return AWord >> PointerBits; }
  // Adds readers taken from the word to the table; frees the table when none is left.
  static void Settle(TQnFanOutTable* ATable, int64_t AReaders);

  std::atomic<uint64_t> FWord{0};
};
