// TQnObject, a framework object with a lock of its own, and TQnPinObject, the common base of pins
// and state links: anything pins can be linked to.
#pragma once

#include "pins/core/QnCriticalSection.h"
#include "pins/core/QnLock.h"

#include "host/classes/Persistent.h"

#include <string>

class TQnBasicPin;
class TQnPin;

class TQnObject : public TPersistent {
  QN_CLASS(TQnObject)
public:
  TQnObject();

  // Counted sections on the object's own lock, for callers outside the framework; they are
  // handed out also when refused during a stop.
  virtual TIntfRef<IQnLockSection> ReadLock();
  virtual TIntfRef<IQnLockSection> WriteLock();
  // Releases the lock fully while the section lives.
  virtual TIntfRef<IQnLockSection> UnlockAll();

  TQnLock* Lock() const { return FIntLock->Instance(); }

  // The same read and write sections as stack guards, which the framework takes on its objects.
  TQnReadLockGuard ReadSection() const { return TQnReadLockGuard(Lock(), SectionSlaveLock()); }
  TQnWriteLockGuard WriteSection() const { return TQnWriteLockGuard(Lock(), SectionSlaveLock()); }
  // The lock a thread lets go while it waits long for this object's lock (the owner's lock).
  virtual IQnLock* SectionSlaveLock() const { return nullptr; }

protected:
  TIntfRef<IQnLock> FIntLock;
  TQnCriticalSection FIntLockSection;
};
QN_DEFINE_CLASS(TQnObject, TPersistent);

class TQnPinObject : public TQnObject {
  QN_CLASS(TQnPinObject)
public:
  // APin is being destroyed: drop every reference to it.
  virtual void PinDestroying(TQnBasicPin*) {}
  // Replaces references to OldPin by NewPin.
  virtual void ReplacePin(TQnBasicPin*, TQnBasicPin*) {}
  // Makes the linked pin named AfterPinName the notify-after pin of the link with APin.
  virtual void SetAfterPinByName(TQnBasicPin*, const std::string&) {}
  // The display name of the notify-after pin recorded for APin.
  virtual std::string GetAfterPinDisplayName(TQnPin*) { return {}; }
};
QN_DEFINE_CLASS(TQnPinObject, TQnObject);
