// The class registry: the classes the form stream may create, found by their names.
#pragma once

#include "host/system/ClassInfo.h"

#include <string_view>

void RegisterClass(const TClassInfo* Class);
void UnRegisterClass(const TClassInfo* Class);
// The registered class of that name, or null.
const TClassInfo* GetClass(std::string_view Name);
// The registered class of that name; raises EClassNotFound when there is none.
const TClassInfo* FindClass(std::string_view Name);

template <class... TClasses> void RegisterClasses() {
  (RegisterClass(&TClasses::ClassInfo), ...);
}
