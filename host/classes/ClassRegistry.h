// The class registry: the classes the form stream may create, found by their names.
#pragma once

#include "host/system/ClassInfo.h"

#include <string_view>

namespace QnHost {

// Makes the class known to the form stream under its name (a later class of the same name takes
// its place), or forgets it.
void RegisterClass(const TClassInfo* Class);
void UnRegisterClass(const TClassInfo* Class);
// The registered class of that name, or null.
const TClassInfo* GetClass(std::string_view Name);
// The registered class of that name; raises EClassNotFound when there is none.
const TClassInfo* FindClass(std::string_view Name);

// RegisterClass for each class listed.
template <class... TClasses> void RegisterClasses() {
  (RegisterClass(&TClasses::ClassInfo), ...);
}

} // namespace QnHost
