// Finding pins by name: the walk that collects every pin a component holds among its published
// properties (pin lists included), each with its path, and the collection of the pins a given pin
// could link to on a form. The lookups of the pin registry and the placeholder list by name are
// operations of those lists (QnPinRegistry.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QnHost {
class TComponent;
class TObject;
} // namespace QnHost
class TQnBasicPin;

struct TQnNamedPin {
  std::string Name;
  TQnBasicPin* Pin;
};
using TQnNamedPinList = std::vector<TQnNamedPin>;

// Adds (path, pin) for every pin of AObject whose class is, or derives from, the class named
// AClassName: published pins under their property paths, nested persistent objects walked once
// each down to 20 levels, pins of pin lists as List._PinN (AIdentNames) or List.<item name>.
// False when the walk was cut short (too deep, or by an exception); what it found stays listed.
bool CollectPins(QnHost::TObject* AObject, std::string_view AClassName, TQnNamedPinList& AList,
                 bool AIdentNames);

// What CollectLinkablePins accepts.
enum TQnLinkableFlag : uint8_t {
  lfCompatible = 1,      // the linking pin is compatible with the candidate (else: can connect)
  lfIdentNames = 2,      // pins of pin lists by ident names
  lfNoDirectDepends = 4, // with lfCompatible: not a pin the linking pin directly depends on
};

// Adds (component name + separator + path, pin), with APrefix and the separator in front when
// APrefix is given, for every pin of the components owned by AComponent (and those they own, in
// turn) that APin accepts by AFlags. False when one of the walks was cut short.
bool CollectLinkablePins(TQnNamedPinList& AList, QnHost::TComponent* AComponent, TQnBasicPin* APin,
                         uint8_t AFlags, const std::string& APrefix, const std::string& ASeparator);
