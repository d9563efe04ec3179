// TPersistent: an object that can be assigned from another and stored in the form stream.
#pragma once

#include "host/system/Object.h"

namespace QnHost {

class TFiler;

class TPersistent : public TObject {
  QN_CLASS(TPersistent)
public:
  // Copies Source into this object; raises EConvertError when the two cannot be assigned.
  virtual void Assign(TPersistent* Source);
  // Called by the filer when it reads or writes the object: defines the extra properties that the
  // object stores besides its published ones.
  virtual void DefineProperties(TFiler* Filer);

protected:
  // Copies this object into Dest for Assign when Dest does not know this class; raises
  // EConvertError by default.
  virtual void AssignTo(TPersistent* Dest);
};
QN_DEFINE_CLASS(TPersistent, TObject);

} // namespace QnHost
