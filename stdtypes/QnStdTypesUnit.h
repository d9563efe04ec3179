// The unit start of the standard data types: after the framework's own start, it registers the
// standard type names, the global send function of the IQnDataStream type and the converters.
#pragma once

// Runs the framework's start, then this unit's registrations once per process.
void StartQnStdTypesUnit();
