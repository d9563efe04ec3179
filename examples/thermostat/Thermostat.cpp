/*
 * Temperatures arrive at the sink pin, which calls TemperatureChange; the on/off result leaves
 * through the source pin.
 */
#include "Thermostat.h"

#include <iostream>

using namespace QnHost;

// [guide:constructor]
TThermostat::TThermostat(TComponent* AOwner)
    : TComponent(AOwner),
      FTemperature(New<TQnRealSinkPin>(
          this, TQnRealChangeEvent::Of<&TThermostat::TemperatureChange>(this), nullptr)),
      FHeating(New<TQnBoolSourcePin>(this)) {}

TThermostat::~TThermostat() {
  Free(FHeating);
  Free(FTemperature);
}
// [guide:constructor end]

// [guide:change]
void TThermostat::TemperatureChange(TQnPin*, double AValue) {
  // Strictly below: with a set point of 20, 19.75 heats and 20.0 does not. A changed set point
  // counts from the next temperature received.
  const bool Heat = AValue < FSetPoint;
  std::cout << Name() << " received " << AValue << " C, heating " << (Heat ? "on" : "off") << '\n';
  FHeating->SetValue(Heat); // sends only when it changes
}
// [guide:change end]
