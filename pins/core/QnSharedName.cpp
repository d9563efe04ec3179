#include "pins/core/QnSharedName.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

// Every shared text with its number of holders. Made at first use and never freed, so that a
// name let go during the process's own end still finds it.
struct TQnNameTable {
  std::mutex Section;
  std::unordered_map<std::string, int32_t> Holders;
};

TQnNameTable& NameTable() {
  static TQnNameTable* const Table = new TQnNameTable;
  return *Table;
}

} // namespace

const std::string& TQnSharedName::Str() const {
  static const std::string* const None = new std::string;
  return FEntry ? FEntry->first : *None;
}

void TQnSharedName::Assign(std::string_view AName) {
  if (!FEntry && AName.empty()) return;
  TQnNameTable& Table = NameTable();
  std::lock_guard Guard(Table.Section);
  if (FEntry && --FEntry->second == 0) Table.Holders.erase(Table.Holders.find(FEntry->first));
  FEntry = nullptr;
  if (AName.empty()) return;
  FEntry = &*Table.Holders.try_emplace(std::string(AName), 0).first;
  ++FEntry->second;
}
