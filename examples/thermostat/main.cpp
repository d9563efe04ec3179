// The thermostat example: a stored form (House.dfm, built in as the form resource "HOUSE") holds
// a sensor, a thermostat and a heater, linked by their pins; the program loads it and sends the
// thermostat a few temperatures.
#include "Heater.h"
#include "Thermostat.h"

// [guide:includes]
#include "host/classes/ClassRegistry.h" // RegisterClasses
#include "host/classes/FormResources.h" // ReadComponentRes
#include "host/classes/Writer.h"        // TWriter
#include "host/system/Exceptions.h"     // Exception
#include "pins/QnPins.h"                // QnLoadReport, and the whole pin framework

#include <iostream>

// The host layer's names (TComponent, New, Free, Exception, ...) without QnHost:: in front.
using namespace QnHost;
// [guide:includes end]

int main() {
  // [guide:main]
  // Once, before any pin is made: starts the host, the framework and the standard types.
  StartQnStdTypesUnit();
  // The stored form makes its components by class name.
  RegisterClasses<TSensor, TThermostat, THeater>();

  TComponent* House = New<TComponent>(nullptr);
  try {
    ReadComponentRes("HOUSE", House);
  } catch (const Exception& E) {
    std::cerr << "thermostat: " << E.Message() << '\n';
    Free(House);
    return 1;
  }
  // Stored links that wait for a pin no loaded form has, or that the pins refused: none here.
  for (const TQnStoredLinkIssue& Issue : QnLoadReport())
    std::cerr << Issue.Place() << ": " << Issue.Message() << '\n';

  auto* Sensor = ObjectAs<TSensor>(House->FindComponent("Sensor1"));
  for (double Temperature : {18.5, 19.75, 21.0, 22.5, 20.0})
    Sensor->Reading()->SetValue(Temperature);
  // [guide:main end]

  // [guide:store]
  // What a save would store: the same form, links included.
  TWriter Writer;
  Writer.WriteRootComponent(House);
  std::cout << Writer.Text();
  // [guide:store end]

  Free(House);
  return 0;
}
