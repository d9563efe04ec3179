/*
 * Default ends of the double dispatch behind assignment: Assign hands the work to the source's
 * AssignTo, which raises unless a class overrides it.
 */
#include "host/classes/Persistent.h"

#include "host/system/Exceptions.h"

namespace QnHost {

void TPersistent::Assign(TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::DefineProperties(TFiler*) {}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " +
                      (Dest ? Dest->ClassName() : std::string("nil")));
}

} // namespace QnHost
