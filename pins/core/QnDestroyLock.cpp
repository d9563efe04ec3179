#include "pins/core/QnDestroyLock.h"

using namespace QnHost;

TIntfRef<IQnDestroyLockSection> TQnDestroyLock::Lock() {
  if (!BeginUse()) return {};
  return TIntfRef<IQnDestroyLockSection>(
      New<TQnDestroyLockSection>(static_cast<IQnDestroyLock*>(this)));
}

TIntfRef<IQnDestroyLockSection> TQnDestroyLock::DestroyLock() {
  BeginDestroy();
  return TIntfRef<IQnDestroyLockSection>(New<TQnDestroyLockLockSection>(this));
}

TIntfRef<IQnDestroyLockSection> TQnDestroyLock::DestroyUnlockLock() {
  int32_t Count = BeginDestroyUnlock();
  return TIntfRef<IQnDestroyLockSection>(New<TQnDestroyLockUnlockSection>(this, Count));
}
