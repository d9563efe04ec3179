// The class registry: the classes the form stream may create, found by their names.
#pragma once

#include "host/system/ClassInfo.h"

#include <string_view>
#include <vector>

namespace QnHost {

// Makes the class known to the form stream under its name (a later class of the same name takes
// its place), or forgets it.
void RegisterClass(const TClassInfo* Class);
void UnRegisterClass(const TClassInfo* Class);
// The registered class of that name, or null.
const TClassInfo* GetClass(std::string_view Name);
// The registered class of that name; raises EClassNotFound when there is none.
const TClassInfo* FindClass(std::string_view Name);
// Every registered class, in the order registered (a class registered again under a name keeps
// the first one's place).
std::vector<const TClassInfo*> RegisteredClasses();

// Registers each class; a class without a QN_CLASS of its own does not compile here (it would be
// registered, stored and read under its parent's name).
template <class... TClasses> void RegisterClasses() {
  static_assert((HasOwnClassInfo<TClasses> && ...),
                "each class registered needs its own QN_CLASS(Class) in its body and "
                "QN_DEFINE_CLASS after it; the class named in this instantiation lacks them");
  (RegisterClass(&TClasses::ClassInfo), ...);
}

} // namespace QnHost
