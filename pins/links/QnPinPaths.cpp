#include "pins/links/internal/QnPinPaths.h"

#include "pins/links/QnBasicPin.h"
#include "pins/links/QnPinCollection.h"

#include "host/classes/Properties.h"

#include <algorithm>
#include <vector>

using namespace QnHost;

std::string WithoutRootPart(const std::string& AName) {
  const auto Dot = AName.find('.');
  return Dot == std::string::npos ? AName : AName.substr(Dot + 1);
}

TComponent* RootComponent(TComponent* AComponent) {
  // The host's application object and forms come with the form classes; until then they are
  // known by their class names.
  for (TComponent* C = AComponent; C; C = C->Owner()) {
    TComponent* Owner = C->Owner();
    if (!Owner || IsClassNamed(Owner, "TApplication") || IsClassNamed(C, "TForm")) return C;
  }
  return nullptr;
}

bool IsClassNamed(const TObject* AObject, std::string_view AClassName) {
  return AObject && AObject->ClassType()->IsNamed(AClassName);
}

namespace {

bool SearchProperties(TObject* AObject, std::string_view AClassFilter, const TObject* ATarget,
                      const std::string& APrefix, std::vector<const TObject*>& AVisited,
                      std::string& AResult) {
  if (auto* Component = ObjectAs<TComponent>(AObject); Component && Component->IsDestroying())
    return false;
  for (const TPropInfo* Prop : GetPropList(AObject->ClassType())) {
    if (Prop->Kind != TPropKind::pkClass) continue;
    TObject* Value = std::get<TObject*>(Prop->Get(AObject));
    if (!Value) continue;
    if (Value == ATarget) {
      AResult = APrefix + Prop->Name;
      return true;
    }
    // A pin is never a pin list, and pins are most of the values: they are told apart by their
    // class first, not by the cross-cast, which visits every base of the value's class.
    auto* List = Value->InheritsFrom(&TQnBasicPin::ClassInfo)
                     ? nullptr
                     : dynamic_cast<TQnPinCollection*>(Value);
    if (List) {
      for (int J = 0; J < List->Count(); ++J) {
        TQnBasicPin* Pin = List->GetPin(J);
        if (IsClassNamed(Pin, AClassFilter) && Pin == ATarget) {
          AResult = APrefix + Prop->Name + "." + List->GetPinName(J);
          return true;
        }
      }
      continue;
    }
    if (Value->InheritsFrom(&TPersistent::ClassInfo) &&
        !Value->InheritsFrom(&TComponent::ClassInfo) &&
        std::find(AVisited.begin(), AVisited.end(), Value) == AVisited.end()) {
      AVisited.push_back(Value);
      if (SearchProperties(Value, AClassFilter, ATarget, APrefix + Prop->Name + ".", AVisited,
                           AResult))
        return true;
    }
  }
  return false;
}

} // namespace

std::string FindPropertyPath(TObject* AOwner, std::string_view AClassFilter,
                             const TObject* ATarget) {
  if (!AOwner) return {};
  std::vector<const TObject*> Visited;
  std::string Result;
  try {
    if (SearchProperties(AOwner, AClassFilter, ATarget, std::string(), Visited, Result))
      return Result;
  } catch (...) {
  }
  return {};
}
