// The process-wide list of lock monitors and the monitor section that guards it.
#pragma once

#include "pins/core/QnLockMonitors.h"

#include "host/system/Lists.h"

class TQnCriticalSection;

// Guarded by QnMonitorSection().
class TQnLockMonitorList : public QnHost::TList<QnHost::TIntfRef<IQnLockMonitor>> {};

// The monitor section and the monitor list: made by the framework's start, freed by its end (the
// list first, under the section, so that an event being sent finishes), null outside that span.
void CreateQnLockMonitors();
void FreeQnLockMonitors();
TQnCriticalSection* QnMonitorSection();
TQnLockMonitorList* QnLockMonitorList();
