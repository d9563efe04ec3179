#include "pins/core/QnObject.h"

using namespace QnHost;

TQnObject::~TQnObject() {
  if (TQnLock* Made = FLock.load(std::memory_order_acquire)) {
    Made->TakeOverState();
    Made->_Release();
  }
}

TIntfRef<IQnLockSection> TQnObject::ReadLock() {
  return TIntfRef<IQnLockSection>(New<TQnSimpleReadLockSection>(Lock(), SectionSlaveLock()));
}

TIntfRef<IQnLockSection> TQnObject::WriteLock() {
  return TIntfRef<IQnLockSection>(New<TQnSimpleWriteLockSection>(Lock(), SectionSlaveLock()));
}

TIntfRef<IQnLockSection> TQnObject::UnlockAll() {
  return TIntfRef<IQnLockSection>(New<TQnSimpleUnlockSection>(Lock()));
}

TQnLock* TQnObject::NewLock(TQnLockState* AState) {
  return New<TQnLock>(AState);
}

// Only an object's state has no lock object (a lock object's own state names the lock object), so
// the state is the object's. Two threads that make it at once end with one: the other's is freed
// before any lock monitor heard of it.
TQnLock* TQnLockState::MakeLock() {
  TQnObject* Object = static_cast<TQnObject*>(this);
  TQnLock* Made = Object->NewLock(this);
  Made->_AddRef(); // the object's reference
  TQnLock* Expected = nullptr;
  if (!FLock.compare_exchange_strong(Expected, Made)) {
    Made->_Release();
    return Expected;
  }
  Made->Adopted();
  return Made;
}
