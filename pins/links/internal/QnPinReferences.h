// Back-references between pins: which pins may hold a reference to a pin (as a linked sink or
// source, a recorded after-pin, a declared dependency, a placeholder's recorded link), so that a
// pin that is freed or replaced tells only those pins, not every registered one. A reference is
// noted both ways and kept until one of the two pins goes, so a pin that was linked once and
// unlinked since is still told: telling a pin that holds nothing is harmless, missing one is not.
#pragma once

#include <type_traits>

class TQnBasicPin;

// A and B may refer to each other from now on. Noting a pair again keeps one reference; a null
// pin or a pin with itself notes nothing. Costs O(the smaller of the two pins' references).
void QnNoteReference(TQnBasicPin* A, TQnBasicPin* B);

// Drops every reference of APin, which is leaving the registry; O(its references).
void QnDropReferences(TQnBasicPin* APin);

// Calls Visit(pin) for APin, AlsoPin (when given) and every pin that may refer to APin, each
// once, in registry order. Each visited pin stays registered (and alive) until Visit returns;
// no section is held while Visit runs.
void ForEachReferringPin(TQnBasicPin* APin, TQnBasicPin* AlsoPin,
                         void (*Visit)(void* Context, TQnBasicPin* Pin), void* Context);
template <class F> void ForEachReferringPin(TQnBasicPin* APin, TQnBasicPin* AlsoPin, F&& Visit) {
  ForEachReferringPin(
      APin, AlsoPin,
      [](void* Context, TQnBasicPin* Pin) {
        (*static_cast<std::remove_reference_t<F>*>(Context))(Pin);
      },
      &Visit);
}
