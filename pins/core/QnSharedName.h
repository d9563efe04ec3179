// TQnSharedName: a name that many objects hold with the same text (the root form name every pin
// of a form keeps), stored once for the whole process and counted, so that each holder pays one
// pointer. A framework internal, public because the pins hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class TQnSharedName {
public:
  TQnSharedName() = default;
  ~TQnSharedName() { Assign({}); }
  TQnSharedName(const TQnSharedName&) = delete;
  TQnSharedName& operator=(const TQnSharedName&) = delete;

  // Becomes AName (the empty name holds nothing); nothing happens when the text is the same.
  TQnSharedName& operator=(std::string_view AName) {
    if (AName != Str()) Assign(AName);
    return *this;
  }
  // The text; empty for none. Valid as long as this holder keeps it.
  const std::string& Str() const;

private:
  // Takes the shared text of AName (none for the empty name) and lets the old one go; the text
  // goes from the process with its last holder.
  void Assign(std::string_view AName);
  // The shared text with its number of holders: a node of the process-wide table, which stays
  // where it is while the table changes, so that letting go needs no look-up.
  std::pair<const std::string, int32_t>* FEntry = nullptr;
};
