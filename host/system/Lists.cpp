/*
 * Throws the bounds error that TList's index checks share, whatever the item type.
 */
#include "host/system/Lists.h"

namespace QnHost {

void RaiseListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace QnHost
