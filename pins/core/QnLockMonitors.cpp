#include "pins/core/internal/QnLockMonitorList.h"

#include "pins/core/QnCriticalSection.h"

using namespace QnHost;

namespace {
// Atomic so that a late reader on another thread sees either the object or null.
std::atomic<TQnCriticalSection*> GMonitorSection{nullptr};
std::atomic<TQnLockMonitorList*> GLockMonitorList{nullptr};
} // namespace

void CreateQnLockMonitors() {
  GMonitorSection.store(new TQnCriticalSection);
  GLockMonitorList.store(new TQnLockMonitorList);
}

void FreeQnLockMonitors() {
  {
    TQnCriticalSectionGuard Guard(GMonitorSection.load());
    delete GLockMonitorList.exchange(nullptr);
  }
  delete GMonitorSection.exchange(nullptr);
}

TQnCriticalSection* QnMonitorSection() {
  return GMonitorSection.load(std::memory_order_acquire);
}

TQnLockMonitorList* QnLockMonitorList() {
  return GLockMonitorList.load(std::memory_order_acquire);
}

void RegisterLockMonitor(IQnLockMonitor* AMonitor) {
  if (!AMonitor) return;
  TQnCriticalSectionGuard Guard(QnMonitorSection());
  if (TQnLockMonitorList* List = QnLockMonitorList()) List->Add(TIntfRef<IQnLockMonitor>(AMonitor));
}

void UnregisterLockMonitor(IQnLockMonitor* AMonitor) {
  TQnCriticalSectionGuard Guard(QnMonitorSection());
  if (TQnLockMonitorList* List = QnLockMonitorList())
    List->Remove(TIntfRef<IQnLockMonitor>(AMonitor));
}

void ActivateLockMonitors() {
  QnLockMonitorsDetail::ActiveCount.fetch_add(1);
}

void DeactivateLockMonitors() {
  QnLockMonitorsDetail::ActiveCount.fetch_sub(1);
}

void NotifyLockMonitors(TQnLock* ALock, TObject* ASection, uint8_t Event, uint32_t ThreadID) {
  // Checked before the section too, so that a lock pays nothing while no monitor is active.
  if (!LockMonitorsActive()) return;
  TQnCriticalSection* Section = QnMonitorSection();
  if (!Section) return;
  TQnCriticalSectionGuard Guard(Section);
  TQnLockMonitorList* List = QnLockMonitorList();
  if (!List || !LockMonitorsActive()) return;
  // By index and with a counted copy: a monitor may unregister itself (or others) while it runs.
  for (int I = 0; I < List->Count(); ++I) {
    TIntfRef<IQnLockMonitor> Monitor = (*List)[I];
    Monitor->LockEvent(ALock, ASection, ThreadID, Event);
  }
}
