/*
 * Follows the Parent links of the class metadata to list or find published properties, returning
 * pointers to the table entries themselves.
 */
#include "host/classes/Properties.h"

namespace QnHost {

std::vector<const TPropInfo*> GetPropList(const TClassInfo* Class) {
  std::vector<const TClassInfo*> Chain;
  for (const TClassInfo* C = Class; C; C = C->Parent)
    Chain.push_back(C);
  std::vector<const TPropInfo*> Result;
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    for (const TPropInfo& Prop : (*It)->Props)
      Result.push_back(&Prop);
  return Result;
}

// A class's own entry hides an ancestor's of the same name, whereas GetPropList returns both.
const TPropInfo* FindProperty(const TClassInfo* Class, std::string_view Name) {
  for (const TClassInfo* C = Class; C; C = C->Parent)
    for (const TPropInfo& Prop : C->Props)
      if (Name == Prop.Name) return &Prop;
  return nullptr;
}

} // namespace QnHost
