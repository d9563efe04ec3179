#include "pins/core/QnSharedName.h"

#include "pins/core/internal/QnInternTable.h"

namespace {

// Made at first use and never freed, so that a name let go during the process's own end still
// finds it.
TQnInternTable<std::string>& NameTable() {
  static TQnInternTable<std::string>* const Table = new TQnInternTable<std::string>;
  return *Table;
}

} // namespace

const std::string& TQnSharedName::Str() const {
  static const std::string* const None = new std::string;
  return FEntry ? FEntry->first : *None;
}

void TQnSharedName::Assign(std::string_view AName) {
  if (!FEntry && AName.empty()) return;
  std::string Name(AName);
  FEntry = NameTable().Exchange(FEntry, AName.empty() ? nullptr : &Name);
}
