/*
 * Keeps a map from resource name to form text, guarded by one mutex, and reads a registered form
 * into a root through a TReader. The map holds views, not copies of the texts.
 */
#include "host/classes/FormResources.h"

#include "host/classes/Reader.h"
#include "host/system/Exceptions.h"

#include <map>
#include <mutex>
#include <string>

namespace QnHost {

namespace {
std::mutex ResourceSection;
// Being local, the map is built on first use, so registrations made by static objects of other
// source files work in whatever order those start.
std::map<std::string, std::string_view, std::less<>>& Resources() {
  static std::map<std::string, std::string_view, std::less<>> Map;
  return Map;
}
} // namespace

void RegisterFormResource(std::string_view Name, std::string_view Text) {
  std::lock_guard Guard(ResourceSection);
  Resources().insert_or_assign(std::string(Name), Text);
}

bool HasFormResource(std::string_view Name) {
  std::lock_guard Guard(ResourceSection);
  return Resources().contains(Name);
}

std::string_view FindFormResource(std::string_view Name) {
  std::lock_guard Guard(ResourceSection);
  auto It = Resources().find(Name);
  if (It == Resources().end()) throw Exception("Resource " + std::string(Name) + " not found");
  return It->second;
}

void ReadComponentRes(std::string_view Name, TComponent* Root) {
  TReader Reader(FindFormResource(Name), std::string(Name));
  Reader.ReadRootComponent(Root);
}

} // namespace QnHost
