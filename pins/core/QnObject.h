// TQnObject, a framework object with a lock of its own, and TQnPinObject, the common base of pins
// and state links: anything pins can be linked to.
#pragma once

#include "pins/core/QnCriticalSection.h"
#include "pins/core/QnLock.h"
#include "pins/core/QnOnDemand.h"

#include "host/classes/Persistent.h"

#include <string>

class TQnBasicPin;
class TQnPin;

class TQnObject : public QnHost::TPersistent {
  QN_CLASS(TQnObject)
public:
  // Makes the object's own lock.
  TQnObject() : TQnObject(QnHost::New<TQnLock>()) {}

  // ---- Locking ----

  // A counted read or write section on the object's lock, held while the returned reference
  // lives. The section is handed out also when a stop section of another thread refused it; it
  // then holds nothing. A pin names its owner's lock as the secondary lock of its sections.
  virtual QnHost::TIntfRef<IQnLockSection> ReadLock();
  virtual QnHost::TIntfRef<IQnLockSection> WriteLock();
  // Releases this thread's hold on the lock fully while the returned section lives, and takes it
  // back, as often as it was held, when the section ends.
  virtual QnHost::TIntfRef<IQnLockSection> UnlockAll();

  // The object's lock (never null).
  TQnLock* Lock() const { return FIntLock->Instance(); }

  // The read and write sections as stack guards, with no heap object: what the framework takes
  // on its objects. Locked() on the guard is false when a stop section refused it.
  TQnReadLockGuard ReadSection() const { return TQnReadLockGuard(Lock(), SectionSlaveLock()); }
  TQnWriteLockGuard WriteSection() const { return TQnWriteLockGuard(Lock(), SectionSlaveLock()); }
  // The lock a thread gives up while it waits long for this object's lock (a pin: its owner's
  // lock); null for none.
  virtual IQnLock* SectionSlaveLock() const { return nullptr; }

  // A critical section of the object's own, entered by no framework operation: it is there for
  // derived classes, and made at the first call (so an object that never uses it pays a pointer).
  TQnCriticalSection& IntLockSection() { return FIntLockSection.Get(); }

protected:
  // An object whose lock is ALock, a lock of a class that carries more (a pin's lock also
  // carries its destroy lock).
  explicit TQnObject(TQnLock* ALock) : FIntLock(ALock) {}

  // The object's own lock.
  QnHost::TIntfRef<IQnLock> FIntLock;
  TQnOnDemand<TQnCriticalSection> FIntLockSection;
};
QN_DEFINE_CLASS(TQnObject, QnHost::TPersistent);

// Anything pins can be linked to: a pin or a state link.
class TQnPinObject : public TQnObject {
  QN_CLASS(TQnPinObject)
public:
  // A pin object with a lock of its own, or with ALock (see TQnObject).
  TQnPinObject() = default;
  explicit TQnPinObject(TQnLock* ALock) : TQnObject(ALock) {}

  // ---- Framework internals: called by the framework on every pin object ----

  // APin is being destroyed: drop every reference to it.
  virtual void PinDestroying(TQnBasicPin*) {}
  // Replaces references to OldPin by NewPin (a placeholder hands over to the pin it stood for).
  virtual void ReplacePin(TQnBasicPin*, TQnBasicPin*) {}
  // Makes the linked pin named AfterPinName the notify-after pin of the link with APin; an
  // unknown name changes nothing.
  virtual void SetAfterPinByName(TQnBasicPin*, const std::string&) {}
  // The display name of the notify-after pin recorded for APin; empty for none.
  virtual std::string GetAfterPinDisplayName(TQnPin*) { return {}; }
};
QN_DEFINE_CLASS(TQnPinObject, TQnObject);
