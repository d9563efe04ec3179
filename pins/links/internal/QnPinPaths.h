// What pin names are built from: the root component of a component, and the search for the
// property path under which a component holds an object among its published properties.
#pragma once

#include "host/classes/Component.h"

#include <string>
#include <string_view>

// The name with its first dot-separated part (the root form) and that dot removed; a name without
// a dot is returned whole.
std::string WithoutRootPart(const std::string& AName);

// The component whose name begins every pin path: a component without owner, one owned by the
// application object, or a form is its own root; any other has its owner's root. Null for null.
QnHost::TComponent* RootComponent(QnHost::TComponent* AComponent);

// Whether the object's class or one of its ancestor classes has the name.
bool IsClassNamed(const QnHost::TObject* AObject, std::string_view AClassName);

// The dot-separated path of published class-typed properties under which AOwner holds ATarget,
// nested persistent objects included; inside a pin list a pin is named by the list's item name,
// and only pins of the class AClassFilter count there. Empty when nothing is found, when AOwner
// is being destroyed or when the search raises.
std::string FindPropertyPath(QnHost::TObject* AOwner, std::string_view AClassFilter,
                             const QnHost::TObject* ATarget);
