/*
 * Builds the description of a component class by making one component without owner, looking
 * through it and freeing it. QnDescribeComponentClass first collects the pins, including those
 * inside pin lists, then walks the published properties and keeps what is neither pin nor pin
 * list. The result holds names and GUIDs of its own, so it stays usable once the component is
 * gone.
 */
#include "pins/persist/QnComponentClasses.h"

#include "pins/links/QnBasicPin.h"
#include "pins/links/QnPinDataTypes.h"
#include "pins/lists/QnPinList.h"
#include "pins/persist/internal/QnPinLookup.h"

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "host/system/Exceptions.h"

#include <memory>

using namespace QnHost;

namespace {

// Null for a property of another kind, so the caller can test the value of every property alike.
// The kind is checked first because std::get throws when the value holds another type.
TObject* ClassValue(const TPropInfo* Prop, TObject* Instance) {
  return Prop->Kind == TPropKind::pkClass && !Prop->IsField
             ? std::get<TObject*>(Prop->Get(Instance))
             : nullptr;
}

std::string TypeName(const TPropInfo* Prop) {
  switch (Prop->Kind) {
  case TPropKind::pkInteger:
    return "Integer";
  case TPropKind::pkFloat:
    return "Float";
  case TPropKind::pkBoolean:
    return "Boolean";
  case TPropKind::pkString:
    return "String";
  case TPropKind::pkIdent:
    return "Identifier";
  case TPropKind::pkSet:
    return "Set";
  case TPropKind::pkClass:
    return Prop->PropClass ? Prop->PropClass->Name : "TObject";
  }
  return "?";
}

// Lets unique_ptr release the component through Free, also when collecting the pins throws.
struct TFreeComponent {
  void operator()(TObject* Object) const { Free(Object); }
};

} // namespace

bool QnIsComponentClass(const TClassInfo* Class) {
  return Class && Class->Factory && Class->InheritsFrom(&TComponent::ClassInfo);
}

TQnComponentClassPins QnDescribeComponentClass(const TClassInfo* Class) {
  if (!QnIsComponentClass(Class))
    throw Exception(std::string(Class ? Class->Name : "(no class)") +
                    " is not a component class that can be made");
  std::unique_ptr<TObject, TFreeComponent> Component(Class->Factory(nullptr));
  TQnComponentClassPins Result{Class->Name, Class->Parent ? Class->Parent->Name : "", {}, {}};
  TQnNamedPinList Pins;
  CollectPins(Component.get(), "TQnBasicPin", Pins, false);
  // For a list's pin named "InputPins.Pin [0]", cutting at the last dot gives the list name
  // "InputPins".
  for (const TQnNamedPin& Named : Pins) {
    // A pin of a pin list is named List.<item name>.
    const std::string List =
        Named.Pin->OwnerPinList() ? Named.Name.substr(0, Named.Name.rfind('.')) : std::string();
    Result.Pins.push_back({Named.Name, QnPinKindName(Named.Pin), QnOfferedDataTypes(Named.Pin),
                           QnAcceptedDataTypes(Named.Pin), List});
  }
  for (const TPropInfo* Prop : GetPropList(Class)) {
    TObject* Value = ClassValue(Prop, Component.get());
    // Decides by the value the component holds, not by the declared class: a class property that
    // is null here is listed like an integer or a string.
    if (!Prop->IsField && !ObjectAs<TQnBasicPin>(Value) && !ObjectAs<TQnPinList>(Value))
      Result.Properties.push_back({Prop->Name, TypeName(Prop)});
  }
  return Result;
}
