/*
 * Holds the root class records, the default refusal of interfaces, and the null-tolerant free and
 * by-class creation.
 */
#include "host/system/Object.h"

#include "host/system/Exceptions.h"

namespace QnHost {

const TClassInfo TObject::ClassInfo{"TObject", nullptr, nullptr, {}};
const TClassInfo TInterfacedObject::ClassInfo =
    MakeClassInfo<TInterfacedObject>("TInterfacedObject", &TObject::ClassInfo);

int32_t TObject::QueryInterface(const TGUID&, void** Obj) {
  *Obj = nullptr;
  return E_NOINTERFACE;
}

void Free(TObject* Obj) {
  if (!Obj) return;
  // Called while the object is still whole, so a derived override is reached; from ~TObject it
  // would not be.
  Obj->BeforeDestruction();
  delete Obj;
}

TObject* CreateByClass(const TClassInfo* Class, TComponent* AOwner) {
  if (!Class || !Class->Factory) throw EAbstractError();
  return Class->Factory(AOwner);
}

} // namespace QnHost
