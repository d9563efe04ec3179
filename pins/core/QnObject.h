// TQnObject, a framework object with a lock of its own, and TQnPinObject, the common base of pins
// and state links: anything pins can be linked to.
#pragma once

#include "pins/core/QnCriticalSection.h"
#include "pins/core/QnLock.h"

#include "host/classes/Persistent.h"

#include <string>

class TQnBasicPin;
class TQnPin;

// The object carries its lock's state; the counted lock object is made only when something needs
// it (a counted section or reference, contention, a lock monitor, the object's own critical
// section), so an object whose lock sees only plain sections has none.
class TQnObject : public QnHost::TPersistent, private TQnLockState {
  QN_CLASS(TQnObject)
public:
  TQnObject() = default;
  // Hands the lock's state to the lock object, which may outlive the object.
  ~TQnObject() override;

  // ---- Locking ----

  // A counted read or write section on the object's lock, held while the returned reference
  // lives. The section is handed out also when a stop section of another thread refused it; it
  // then holds nothing. A pin names its owner's lock as the secondary lock of its sections.
  virtual QnHost::TIntfRef<IQnLockSection> ReadLock();
  virtual QnHost::TIntfRef<IQnLockSection> WriteLock();
  // Releases this thread's hold on the lock fully while the returned section lives, and takes it
  // back, as often as it was held, when the section ends.
  virtual QnHost::TIntfRef<IQnLockSection> UnlockAll();

  // The object's counted lock, made at the first call (never null).
  TQnLock* Lock() const { return Self()->TQnLockState::Lock(); }
  // Whether the lock object was made (for tests and memory figures).
  bool LockMade() const { return LockIfMade() != nullptr; }
  // The lock's state, which the stack guards take without making the lock object (never null).
  TQnLockState* LockState() const { return Self(); }

  // The read and write sections as stack guards, with no heap object: what the framework takes
  // on its objects. Locked() on the guard is false when a stop section refused it.
  TQnReadStateGuard ReadSection() const { return TQnReadStateGuard(Self(), SectionSlaveLock()); }
  TQnWriteStateGuard WriteSection() const { return TQnWriteStateGuard(Self(), SectionSlaveLock()); }
  // The lock a thread gives up while it waits long for this object's lock (a pin: its owner's
  // lock); null for none.
  virtual IQnLock* SectionSlaveLock() const { return nullptr; }

  // A critical section of the object's own, entered by no framework operation: it is there for
  // derived classes, and lives in the lock object (so an object that never uses it pays nothing).
  TQnCriticalSection& IntLockSection() { return Lock()->ObjectSection(); }

protected:
  // The lock object working on AState, made when first needed; a class whose lock carries more
  // (a pin's also carries its destroy lock) makes its own.
  virtual TQnLock* NewLock(TQnLockState* AState);
  // The lock object if it was made, else null.
  TQnLock* LockIfMade() const { return FLock.load(); }

private:
  friend class TQnLockState;
  TQnObject* Self() const { return const_cast<TQnObject*>(this); }
};
QN_DEFINE_CLASS(TQnObject, QnHost::TPersistent);

// Anything pins can be linked to: a pin or a state link.
class TQnPinObject : public TQnObject {
  QN_CLASS(TQnPinObject)
public:
  TQnPinObject() = default;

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
