#include "pins/core/QnObject.h"

using namespace QnHost;

TIntfRef<IQnLockSection> TQnObject::ReadLock() {
  return TIntfRef<IQnLockSection>(
      New<TQnSimpleReadLockSection>(FIntLock.Get(), SectionSlaveLock()));
}

TIntfRef<IQnLockSection> TQnObject::WriteLock() {
  return TIntfRef<IQnLockSection>(
      New<TQnSimpleWriteLockSection>(FIntLock.Get(), SectionSlaveLock()));
}

TIntfRef<IQnLockSection> TQnObject::UnlockAll() {
  return TIntfRef<IQnLockSection>(New<TQnSimpleUnlockSection>(FIntLock.Get()));
}
