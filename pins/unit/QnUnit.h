// The unit start and end of the pin framework, and the process-wide objects they make:
// the registry section, the monitor section, the lock monitor list and the observer list. Each
// accessor gives null before the start and after the end.
#pragma once

class TQnCriticalSection;
class TQnLockMonitorList;
class TQnPinObserverList;

// Runs the host's start, then the framework's start once per process; the framework's end is
// registered to run at exit (before the host's own end).
void StartQnPinsUnit();

// Runs the framework's end now, once; the run at exit then does nothing. For tests that look at
// what remains after the end without ending the process.
void EndQnPinsUnit();

// Whether the start has run and the end has not (the started mark).
bool QnPinsUnitStarted();

// Serialises the pin registry, the state link name registries and the placeholder list.
TQnCriticalSection* QnRegistrySection();
// Guards the lock monitor list.
TQnCriticalSection* QnMonitorSection();
TQnLockMonitorList* QnLockMonitorList();
TQnPinObserverList* QnPinObserverList();
