// What a component class offers a user: its published pins, each with its kind (source, sink,
// state) and the data types it sends and takes, and its other published properties. Read from a
// component made for the purpose and freed again; the form tool lists it.
#pragma once

#include "host/system/ClassInfo.h"
#include "host/system/Guid.h"

#include <string>
#include <vector>

// One published pin of a component class.
struct TQnPublishedPin {
  // The pin's path in the component: "OutputPin", or for a pin of a pin list "InputPins.Pin [0]".
  std::string Name;
  // "source pin", "sink pin", "state pin" (see QnPinKindName).
  std::string Kind;
  std::vector<QnHost::TGUID> Offers;  // the data types it sends
  std::vector<QnHost::TGUID> Accepts; // the registered data types it takes
  // For a pin of a pin list: the list's published name; empty otherwise.
  std::string ListName;
};

// One published property that is not a pin.
struct TQnPublishedProperty {
  // Its name, as the form stream stores it.
  std::string Name;
  // "Integer", "Float", "Boolean", "String", "Identifier", "Set", or a class name.
  std::string Type;
};

// What QnDescribeComponentClass found: the class, its parent, its pins and its other properties.
struct TQnComponentClassPins {
  // The class's name, its parent's, and its published pins in declaration order.
  std::string ClassName;
  std::string ParentName;
  std::vector<TQnPublishedPin> Pins;
  // The published properties that are neither pins nor pin lists, ancestors' first.
  std::vector<TQnPublishedProperty> Properties;
};

// Describes a component class from a component of it made without owner (a pin list shows the
// pins a new component has). Raises Exception naming the class when it is not a component class
// or cannot be made; an exception of its constructor passes through.
TQnComponentClassPins QnDescribeComponentClass(const QnHost::TClassInfo* Class);

// Whether the class is one that QnDescribeComponentClass can describe: a component class with a
// factory.
bool QnIsComponentClass(const QnHost::TClassInfo* Class);
