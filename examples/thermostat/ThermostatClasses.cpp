// The thermostat's classes as a shared library for the form tool: with it,
// `qnform check --load ./libthermostat_classes.so House.dfm` checks the stored form's links
// without running the program. The classes register themselves when the library loads; the
// framework's own symbols come from the program that loads it.
#include "Heater.h"
#include "Thermostat.h"

#include "host/classes/ClassRegistry.h" // RegisterClasses

namespace {
// [guide:register]
const bool Registered = (QnHost::RegisterClasses<TSensor, TThermostat, THeater>(), true);
// [guide:register end]
} // namespace
