// qnform classes and qnform inspect: the registered component classes, and one class's published
// pins (kind and data types) and properties, as text or JSON.
#pragma once

#include <string>

// One line per registered component class: its name, its parent and its pins.
std::string ClassListText(bool Json);

// The published pins and properties of the class; empty when no component class of that name is
// registered.
std::string InspectText(const std::string& ClassName, bool Json);
