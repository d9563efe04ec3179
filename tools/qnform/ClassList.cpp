/*
 * Turns descriptions of registered component classes into text or JSON and returns it as strings,
 * leaving the printing to the caller. Both public functions let a class through only if
 * QnIsComponentClass accepts it, take its description once from QnDescribeComponentClass and pass
 * that to the formatting helpers. The JSON object for a class comes from one helper, so an element
 * of the class list has the same shape as the object that inspect gives alone.
 */
#include "tools/qnform/ClassList.h"

#include "host/classes/ClassRegistry.h"
#include "pins/core/QnDataTypes.h"
#include "pins/links/QnPinDataTypes.h"
#include "pins/persist/QnComponentClasses.h"
#include "tools/qnform/JsonText.h"

using namespace QnHost;

namespace {

std::string JsonTypes(const std::vector<TGUID>& Types) {
  std::string Out = "[";
  // Out already holds the bracket, so only a size above 1 means that an element came before.
  for (const TGUID& ID : Types)
    Out += (Out.size() > 1 ? ", " : "") + JsonString(DataTypeName(ID));
  return Out + "]";
}

std::string PinNames(const TQnComponentClassPins& Info) {
  std::string Out;
  for (const TQnPublishedPin& Pin : Info.Pins)
    Out += (Out.empty() ? "" : ", ") + Pin.Name;
  return Out.empty() ? "no pins" : Out;
}

// What a pin sends for a source, takes for a sink, and both for a state pin.
std::string PinTypes(const TQnPublishedPin& Pin) {
  std::string Out;
  // Each test rules out just the opposite kind, so a state pin passes both and reads "offers A;
  // accepts B".
  if (Pin.Kind != "sink pin") Out += "offers " + QnDataTypeNames(Pin.Offers);
  if (Pin.Kind != "source pin")
    Out += (Out.empty() ? "" : "; ") + std::string("accepts ") + QnDataTypeNames(Pin.Accepts);
  return Out;
}

// Both type lists are written whatever the pin's kind, so the keys are the same for each pin,
// unlike in PinTypes.
std::string JsonClass(const TQnComponentClassPins& Info) {
  std::string Out = "{\"class\": " + JsonString(Info.ClassName) +
                    ", \"parent\": " + JsonString(Info.ParentName) + ", \"pins\": [";
  for (std::size_t I = 0; I < Info.Pins.size(); ++I) {
    const TQnPublishedPin& Pin = Info.Pins[I];
    Out += std::string(I ? ", " : "") + "{\"name\": " + JsonString(Pin.Name) +
           ", \"kind\": " + JsonString(Pin.Kind) + ", \"list\": " + JsonString(Pin.ListName) +
           ", \"offers\": " + JsonTypes(Pin.Offers) + ", \"accepts\": " + JsonTypes(Pin.Accepts) +
           "}";
  }
  Out += "], \"properties\": [";
  for (std::size_t I = 0; I < Info.Properties.size(); ++I)
    Out += std::string(I ? ", " : "") + "{\"name\": " + JsonString(Info.Properties[I].Name) +
           ", \"type\": " + JsonString(Info.Properties[I].Type) + "}";
  return Out + "]}";
}

} // namespace

std::string ClassListText(bool Json) {
  std::string Out = Json ? "[" : "";
  // Cleared only after a class is written, so skipped classes leave no stray comma.
  bool First = true;
  for (const TClassInfo* Class : RegisteredClasses()) {
    if (!QnIsComponentClass(Class)) continue;
    const TQnComponentClassPins Info = QnDescribeComponentClass(Class);
    if (Json)
      Out += (First ? "\n  " : ",\n  ") + JsonClass(Info);
    else
      Out += Info.ClassName + " (a " + Info.ParentName + "): " + PinNames(Info) + "\n";
    First = false;
  }
  return Json ? Out + "\n]\n" : Out;
}

std::string InspectText(const std::string& ClassName, bool Json) {
  const TClassInfo* Class = GetClass(ClassName);
  // The empty result is how a caller recognises an unknown class; a described class gives at least
  // its own name.
  if (!QnIsComponentClass(Class)) return {};
  const TQnComponentClassPins Info = QnDescribeComponentClass(Class);
  if (Json) return JsonClass(Info) + "\n";
  std::string Out = Info.ClassName + " (a " + Info.ParentName + ")\npins:\n";
  for (const TQnPublishedPin& Pin : Info.Pins)
    Out += "  " + Pin.Name + ": " + Pin.Kind + ", " + PinTypes(Pin) +
           (Pin.ListName.empty() ? "" : " (in the pin list " + Pin.ListName + ")") + "\n";
  if (Info.Pins.empty()) Out += "  none\n";
  Out += "properties:\n";
  for (const TQnPublishedProperty& Property : Info.Properties)
    Out += "  " + Property.Name + ": " + Property.Type + "\n";
  if (Info.Properties.empty()) Out += "  none\n";
  return Out;
}
