#include "host/system/Lists.h"

void RaiseListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
