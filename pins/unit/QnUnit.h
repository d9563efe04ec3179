// The unit start and end of the pin framework: each subsystem's process-wide objects made in one
// order and freed in the reverse one.
#pragma once

// Runs the host's start, then the framework's start once per process; the framework's end is
// registered to run at exit (before the host's own end).
void StartQnPinsUnit();

// Runs the framework's end now, once; the run at exit then does nothing. For tests that look at
// what remains after the end without ending the process.
void EndQnPinsUnit();

// Whether the start has run and the end has not (the started mark).
bool QnPinsUnitStarted();
