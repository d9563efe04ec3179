// TQnPinLock: the counted lock object of a pin, which also carries the pin's destroy lock, so that
// the two are one counted object: a reference through either interface keeps both alive (a
// delivery that holds the destroy lock, a section that holds the lock). Like the lock's state,
// the destroy lock's counts live in the pin while it lives, and the object takes them over when
// the pin goes.
#pragma once

#include "pins/core/QnDestroyLock.h"
#include "pins/core/QnLock.h"

// The lock with the destroy lock's counts beside it, ahead of the interface that serves them.
class TQnPinLockFields : public TQnLock {
public:
  // A lock on the pin's AState and ADestroyState.
  TQnPinLockFields(TQnLockState* AState, TQnDestroyLockState* ADestroyState)
      : TQnLock(AState), FDestroyState(ADestroyState) {}

  // The destroy lock's counts: the pin's while it lives, then the object's own (never null).
  TQnDestroyLockState* DestroyState() const {
    return FDestroyState.load(std::memory_order_acquire);
  }
  // Called by the pin as it goes, when no other thread uses its destroy lock: the object keeps
  // the counts in its own from now on.
  void TakeOverDestroyState() {
    FOwnDestroyState.TakeOver(*DestroyState());
    FDestroyState.store(&FOwnDestroyState, std::memory_order_release);
  }

private:
  std::atomic<TQnDestroyLockState*> FDestroyState;
  TQnDestroyLockState FOwnDestroyState;
};

class TQnPinLock : public QnHost::TImplements<TQnPinLockFields, TQnDestroyLockInterface> {
  QN_CLASS(TQnPinLock)
public:
  using TImplements::TImplements;

protected:
  // The destroy lock's counts, which this object carries.
  TQnDestroyLockState* DestroyLockState() override { return DestroyState(); }
};
QN_DEFINE_CLASS(TQnPinLock, TQnLock);
