// TQnIndexedPin: what an indexed pin list (QnPinRegistry.h) keeps about one pin: its place in
// the list, the keys it is indexed by and whether its names wait to be indexed again. The pin
// registry keeps it in the pin itself, so that a registered pin costs no map node. A framework
// internal, public because the basic pin holds one.
#pragma once

#include <cstdint>

struct TQnIndexedPin {
  // Place among the list's slots; -1 when the pin is not listed.
  int32_t Slot = -1;
  // Place among the pins whose names wait to be indexed; -1 when none waits.
  int32_t Pending = -1;
  // Counts the times the pin's names were marked as changed (modulo 2^30), so that names computed
  // before the latest change are not indexed as current; beside it, in the same word, whether
  // the keys below are valid, and whether the pin is listed among the registered pins its owner
  // component keeps.
  uint32_t NameStamp : 30 = 0;
  uint32_t Indexed : 1 = 0;
  uint32_t OwnerListed : 1 = 0;
  // Hashes of the ident name and the display name without the root form, valid when Indexed.
  uint32_t IdentKey = 0;
  uint32_t DisplayKey = 0;
};
