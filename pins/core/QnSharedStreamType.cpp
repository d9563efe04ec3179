/*
 * Builds a pin's list of data types and shares equal lists between pins through one process-wide
 * table. A shared list is never edited in place: AddType copies it, changes the copy and has Share
 * exchange the old node for the one equal to the copy.
 */
#include "pins/core/QnSharedStreamType.h"

#include "pins/core/internal/QnInternTable.h"

#include <cstring>
#include <functional>

using namespace QnHost;

namespace {

// Mixes the same fields that TEntriesEqual compares, so equal lists hash alike; a field used here
// but not there would break the look-up.
struct TEntriesHash {
  std::size_t operator()(const std::vector<TQnPinTypeEntry>& Entries) const {
    std::size_t Hash = Entries.size();
    for (const TQnPinTypeEntry& Entry : Entries) {
      uint64_t Words[2];
      std::memcpy(Words, &Entry.ID, sizeof(Words));
      for (const std::size_t Part :
           {std::hash<uint64_t>()(Words[0]), std::hash<uint64_t>()(Words[1]),
            std::hash<void*>()(Entry.SubmitFunction.Data()),
            std::hash<void*>()(reinterpret_cast<void*>(Entry.SubmitFunction.Code()))})
        Hash = Hash * 1000003u ^ Part;
    }
    return Hash;
  }
};

struct TEntriesEqual {
  bool operator()(const std::vector<TQnPinTypeEntry>& A,
                  const std::vector<TQnPinTypeEntry>& B) const {
    // Order counts: the same types added in another order make a separate list.
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
      if (A[I].ID != B[I].ID || !(A[I].SubmitFunction == B[I].SubmitFunction)) return false;
    return true;
  }
};

using TQnStreamTypeTable =
    TQnInternTable<std::vector<TQnPinTypeEntry>, TEntriesHash, TEntriesEqual>;

// Made at first use and never freed, so that a pin freed during the process's own end still finds
// it.
TQnStreamTypeTable& SharedStreamTypes() {
  static TQnStreamTypeTable* const Table = new TQnStreamTypeTable;
  return *Table;
}

} // namespace

const char TQnSharedStreamType::HolderMark = 0;

void TQnSharedStreamType::AddType(const TGUID& ID, TQnSubmit SubmitFunction, const void* AHolder) {
  // Without the mark, two pins adding the same ID and method would differ in their own address and
  // never share a list.
  if (SubmitFunction.Data() == AHolder)
    SubmitFunction = TQnSubmit(HolderData(), SubmitFunction.Code());
  TEntries Entries = FShared ? FShared->first : TEntries();
  const int Index = IndexOfType(ID);
  // With IDs A and B present, adding A again rewrites entry 0, while adding C appends entry 2.
  if (Index >= 0)
    Entries[static_cast<std::size_t>(Index)].SubmitFunction = SubmitFunction;
  else
    Entries.push_back({ID, SubmitFunction});
  Share(std::move(Entries));
}

void TQnSharedStreamType::Share(TEntries AEntries) {
  // A holder that never had a type ends here without touching the table.
  if (!FShared && AEntries.empty()) return;
  AEntries.shrink_to_fit();
  FShared = SharedStreamTypes().Exchange(FShared, AEntries.empty() ? nullptr : &AEntries);
}
