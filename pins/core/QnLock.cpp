#include "pins/core/QnLock.h"

using namespace QnHost;

// The full path of the lock. The owning thread is the owner of the state's mutex, which the lock
// holds exactly while some section holds the lock (re-entries count in FCountLocks), so the owner
// is set by taking the mutex and cleared by giving it up, in one step with each, on either path.
// An unlock-all section that finds no owner saves and clears only FCountStopLocks: the owner's
// counts are zero whenever nobody owns the mutex, and a thread that is just taking the lock on the
// fast path must not have them cleared under it.
// FCountLocks and FCountStopLocksOwner are written only by the thread that owns (or is taking)
// the lock; FCountStopLocks and FInStopCount only under FIntLockSection.

TQnLock::TQnLock() : FState(&FOwnState) {
  FOwnState.FLock.store(this, std::memory_order_relaxed);
  Adopted();
}

TQnLock::TQnLock(TQnLockState* AState) : FState(AState) {
  FOwnState.FLock.store(this, std::memory_order_relaxed);
}

void TQnLock::Adopted() {
  FAnnounced = true;
  Notify(nullptr, leCreated);
}

TQnLock::~TQnLock() {
  if (FAnnounced) Notify(nullptr, leDestroyed);
}

void TQnLock::TakeOverState() {
  TQnLockState& Old = State();
  if (&Old == &FOwnState) return;
  FOwnState.FCountLocks.store(Old.FCountLocks.load());
  FOwnState.FLockMutex.TakeOver(Old.FLockMutex);
  FState.store(&FOwnState, std::memory_order_release);
}

// ---- IQnLock ----

template <class TSection> TIntfRef<IQnLockSection> TQnLock::OfferSection() {
  auto* Section = New<TSection>(static_cast<IQnLock*>(this), nullptr);
  TIntfRef<IQnLockSection> Result(Section);
  if (!Section->Locked()) {
    TIntfRef<IQnLock> Keep(this); // the lock outlives its own section being entered here
    TQnCriticalSectionGuard Guard(&FIntLockSection);
    Result.Reset(); // undoes the refused count
  }
  return Result;
}

TIntfRef<IQnLockSection> TQnLock::ReadLock() {
  return OfferSection<TQnSimpleReadLockSection>();
}

TIntfRef<IQnLockSection> TQnLock::WriteLock() {
  return OfferSection<TQnSimpleWriteLockSection>();
}

TIntfRef<IQnLockSection> TQnLock::StopLock() {
  return TIntfRef<IQnLockSection>(New<TQnSimpleStopLockSection>(static_cast<IQnLock*>(this)));
}

TIntfRef<IQnLockSection> TQnLock::UnlockAll() {
  return TIntfRef<IQnLockSection>(New<TQnSimpleUnlockSection>(static_cast<IQnLock*>(this)));
}

// ---- The internal steps ----

bool TQnLock::TryLock(uint32_t Milliseconds) {
  uint32_t Tid = QnCurrentThreadId();
  if (FastPathOpen() && FastTryLock(Tid)) return true;
  return TryLockSlow(Milliseconds, Tid);
}

bool TQnLock::TryLockSlow(uint32_t Milliseconds, uint32_t ATid) {
  {
    TQnCriticalSectionGuard Guard(&FIntLockSection);
    if (ATid == State().OwningThread() && State().FCountLocks.load() > 0) {
      OwnerAdd(State().FCountLocks, 1); // re-entry: the mutex is not touched
      return true;
    }
    if (FInStopCount.load() > 0) return false; // a stop is in force: do not wait
  }
  bool Acquired = State().FLockMutex.Acquire(Milliseconds);
  TQnCriticalSectionGuard Guard(&FIntLockSection);
  if (!Acquired) return false;
  OwnerAdd(State().FCountLocks, 1);
  return true;
}

void TQnLock::Unlock() {
  uint32_t Tid = QnCurrentThreadId();
  if (FastPathOpen() && FastUnlock(Tid)) return;
  TQnCriticalSectionGuard Guard(&FIntLockSection);
  UnlockEntered(Tid);
}

// The release of one hold, with FIntLockSection entered.
void TQnLock::UnlockEntered(uint32_t ATid) {
  if (ATid != State().OwningThread()) {
    if (FCountStopLocks.load() > 0) FCountStopLocks.fetch_sub(1);
    return;
  }
  // A pending refused count goes first, whichever thread it belongs to.
  if (FCountStopLocksOwner.load() > 0)
    OwnerAdd(FCountStopLocksOwner, -1);
  else if (FCountStopLocks.load() > 0)
    FCountStopLocks.fetch_sub(1);
  else
    OwnerAdd(State().FCountLocks, -1);
  if (State().FCountLocks.load() == 0 && FCountStopLocksOwner.load() == 0)
    State().FLockMutex.ReleaseBy(ATid);
}

void TQnLock::AcquireStop() {
  uint32_t Tid = QnCurrentThreadId();
  FIntLockSection.Enter();
  if (Tid == State().OwningThread() && State().FCountLocks.load() > 0) {
    OwnerAdd(State().FCountLocks, 1);
  } else {
    FIntLockSection.Leave();
    while (!State().FLockMutex.Acquire(1000)) {
    }
    FIntLockSection.Enter();
    OwnerAdd(State().FCountLocks, 1);
  }
  FInStopCount.fetch_add(1);
  FIntLockSection.Leave();
}

void TQnLock::ReleaseStop() {
  uint32_t Tid = QnCurrentThreadId();
  TQnCriticalSectionGuard Guard(&FIntLockSection);
  FInStopCount.fetch_sub(1);
  UnlockEntered(Tid);
}

void TQnLock::RestoreLocks(int32_t ACount, int32_t AOtherCount) {
  if (ACount == 0 && AOtherCount == 0) return;
  uint32_t Tid = QnCurrentThreadId();
  for (;;) {
    if (TryLock(1)) {
      TQnCriticalSectionGuard Guard(&FIntLockSection);
      OwnerAdd(State().FCountLocks, ACount - 1); // held ACount times in all
      FCountStopLocks.fetch_add(AOtherCount);
      return;
    }
    TQnCriticalSectionGuard Guard(&FIntLockSection);
    if (FInStopCount.load() > 0) {
      // A stop is in force: record the counts as refused sections.
      if (Tid == State().OwningThread()) {
        OwnerAdd(FCountStopLocksOwner, ACount);
        FCountStopLocks.fetch_add(AOtherCount);
      } else {
        FCountStopLocks.fetch_add(ACount != 0 ? ACount : AOtherCount);
      }
      return;
    }
  }
}

// ---- Section bodies ----

bool TQnLock::EnterSectionSlow(IQnLock* ASlaveLock, TIntfRef<IQnLockSection>& AUnlockSection,
                               TObject* ASection, uint8_t AFirstEvent) {
  uint32_t Tid = QnCurrentThreadId();
  Notify(ASection, AFirstEvent);
  bool Locked = false;
  // The waits grow from 1 ms by 1 ms per attempt up to 20 ms; after the twentieth failed attempt
  // the slave (owner) lock is given up, once, until the section ends.
  for (uint32_t Attempt = 1;;) {
    if (TryLock(Attempt)) {
      Locked = true;
      break;
    }
    {
      TQnCriticalSectionGuard Guard(&FIntLockSection);
      if (FInStopCount.load() > 0) {
        if (Tid == State().OwningThread())
          OwnerAdd(FCountStopLocksOwner, 1);
        else
          FCountStopLocks.fetch_add(1);
        break;
      }
    }
    if (Attempt < 20)
      ++Attempt;
    else if (ASlaveLock && !AUnlockSection)
      AUnlockSection = ASlaveLock->UnlockAll();
  }
  Notify(ASection, static_cast<uint8_t>(AFirstEvent + 1));
  return Locked;
}

void TQnLock::LeaveSectionSlow(TObject* ASection, uint8_t AFirstEvent) {
  Notify(ASection, static_cast<uint8_t>(AFirstEvent + 2));
  Unlock(); // also for a refused section, whose refused count it takes back
  Notify(ASection, static_cast<uint8_t>(AFirstEvent + 3));
}

void TQnLock::BeginStop(TObject* ASection) {
  {
    // From now on other threads' read and write attempts fail at once.
    TQnCriticalSectionGuard Guard(&FIntLockSection);
    FInStopCount.fetch_add(1);
  }
  AcquireStop();
  {
    TQnCriticalSectionGuard Guard(&FIntLockSection);
    FInStopCount.fetch_sub(1); // one above its earlier value while the section is held
  }
  Notify(ASection, leStopTaken);
}

void TQnLock::EndStop(TObject* ASection) {
  ReleaseStop();
  Notify(ASection, leStopEnded);
}

void TQnLock::BeginUnlockAllSlow(int32_t& ACount, int32_t& AOtherCount, TObject* ASection) {
  uint32_t Tid = QnCurrentThreadId();
  ACount = 0;
  AOtherCount = 0;
  {
    TQnCriticalSectionGuard Guard(&FIntLockSection);
    uint32_t Owner = State().OwningThread();
    if (Owner == Tid) {
      int32_t Locks = State().FCountLocks.load();
      ACount = Locks + FCountStopLocksOwner.load();
      AOtherCount = FCountStopLocks.exchange(0);
      State().FCountLocks.store(0);
      FCountStopLocksOwner.store(0);
      if (ACount > 0 && Locks > 0) State().FLockMutex.ReleaseBy(Tid);
    } else if (Owner == 0) {
      AOtherCount = FCountStopLocks.exchange(0);
    }
    // Another thread owns the lock: nothing is saved.
  }
  Notify(ASection, leUnlockAllTaken);
}

// ---- The counted sections ----

TQnSimpleAccessLockSection::TQnSimpleAccessLockSection(IQnLock* AOwner, IQnLock* ASlaveLock,
                                                       uint8_t ARequestEvent)
    : FOwnerIntf(AOwner), FOwner(AOwner->Instance()), FRequestEvent(ARequestEvent) {
  FLocked = FOwner->EnterSection(ASlaveLock, FUnlockSection, this, FRequestEvent);
}

TQnSimpleAccessLockSection::~TQnSimpleAccessLockSection() {
  FOwner->LeaveSection(this, FRequestEvent);
  FOwnerIntf.Reset();
  FUnlockSection.Reset(); // the section's own lock is given up before the slave lock is taken back
}

TQnSimpleStopLockSection::TQnSimpleStopLockSection(IQnLock* AOwner)
    : FOwnerIntf(AOwner), FOwner(AOwner->Instance()) {
  FOwner->BeginStop(this);
}

TQnSimpleStopLockSection::~TQnSimpleStopLockSection() {
  FOwner->EndStop(this);
  FOwnerIntf.Reset();
}

TQnSimpleUnlockSection::TQnSimpleUnlockSection(IQnLock* AOwner)
    : FOwnerIntf(AOwner), FOwner(AOwner->Instance()) {
  FOwner->BeginUnlockAll(FCountLocks, FCountOtherLocks, this);
}

TQnSimpleUnlockSection::~TQnSimpleUnlockSection() {
  FOwner->EndUnlockAll(FCountLocks, FCountOtherLocks, this);
  FOwnerIntf.Reset();
}
