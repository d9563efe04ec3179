/*
 * Each method takes its counting step on the state first, then returns a counted section whose
 * destructor undoes that step.
 */
#include "pins/core/QnDestroyLock.h"

using namespace QnHost;

TIntfRef<IQnDestroyLockSection> TQnDestroyLockInterface::Lock() {
  if (!DestroyLockState()->BeginUse()) return {};
  return TIntfRef<IQnDestroyLockSection>(
      New<TQnDestroyLockSection>(static_cast<IQnDestroyLock*>(this)));
}

TIntfRef<IQnDestroyLockSection> TQnDestroyLockInterface::DestroyLock() {
  TQnDestroyLockState* State = DestroyLockState();
  State->BeginDestroy();
  return TIntfRef<IQnDestroyLockSection>(New<TQnDestroyLockLockSection>(State));
}

TIntfRef<IQnDestroyLockSection> TQnDestroyLockInterface::DestroyUnlockLock() {
  TQnDestroyLockState* State = DestroyLockState();
  // With two destroy sections in force, Count is 2 and FDestroying stays 0 until the section adds
  // 2 back.
  const int32_t Count = State->BeginDestroyUnlock();
  return TIntfRef<IQnDestroyLockSection>(New<TQnDestroyLockUnlockSection>(State, Count));
}
