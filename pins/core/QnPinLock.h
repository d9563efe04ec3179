// TQnPinLock: the lock of a pin, which also carries the pin's destroy lock, so that the two are
// one counted object: a reference through either interface keeps both alive (a delivery that
// holds the destroy lock, a section that holds the lock).
#pragma once

#include "pins/core/QnDestroyLock.h"
#include "pins/core/QnLock.h"

// The lock's fields with the destroy lock's beside them, ahead of the interface that serves them,
// so that the destroy lock's counts fill the lock's padding.
class TQnPinLockFields : public TQnLock, public TQnDestroyLockState {};

class TQnPinLock : public QnHost::TImplements<TQnPinLockFields, TQnDestroyLockInterface> {
  QN_CLASS(TQnPinLock)

protected:
  // The destroy lock's counts, which this object carries.
  TQnDestroyLockState* DestroyLockState() override { return this; }
};
QN_DEFINE_CLASS(TQnPinLock, TQnLock);
