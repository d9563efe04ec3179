/*
 * Keeps one process-wide list of class descriptors, searched from the front by name. Each function
 * that touches the list holds the same mutex while it does.
 */
#include "host/classes/ClassRegistry.h"

#include "host/system/Exceptions.h"

#include <mutex>
#include <string>
#include <vector>

namespace QnHost {

namespace {
std::mutex RegistrySection;
// Made on first use, so a static initialiser in another unit can register classes safely before
// main.
std::vector<const TClassInfo*>& Registered() {
  static std::vector<const TClassInfo*> Classes;
  return Classes;
}
} // namespace

void RegisterClass(const TClassInfo* Class) {
  std::lock_guard Guard(RegistrySection);
  for (const TClassInfo*& C : Registered())
    if (std::string_view(C->Name) == Class->Name) {
      C = Class;
      return;
    }
  Registered().push_back(Class);
}

void UnRegisterClass(const TClassInfo* Class) {
  std::lock_guard Guard(RegistrySection);
  // Matches the pointer, not the name: a descriptor already replaced by a namesake removes
  // nothing.
  std::erase(Registered(), Class);
}

const TClassInfo* GetClass(std::string_view Name) {
  std::lock_guard Guard(RegistrySection);
  for (const TClassInfo* C : Registered())
    if (Name == C->Name) return C;
  return nullptr;
}

const TClassInfo* FindClass(std::string_view Name) {
  if (const TClassInfo* C = GetClass(Name)) return C;
  throw EClassNotFound("Class " + std::string(Name) + " not found");
}

std::vector<const TClassInfo*> RegisteredClasses() {
  std::lock_guard Guard(RegistrySection);
  // Copied under the lock, so the caller can walk the result without it.
  return Registered();
}

} // namespace QnHost
