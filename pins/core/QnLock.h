// TQnLock, the lock of every framework object: exclusive and re-entrant for its owning
// thread, taken in read, write, stop and unlock-all sections. The counted section classes serve
// callers through IQnLock; the stack guards (TQnReadLockGuard, ...) are the same sections for use
// inside the framework, with no heap object.
//
// TQnLockState is what every section reads and its owner writes (the owner's count and the mutex,
// whose owner word names the owning thread). A framework object carries one, so that an object
// whose lock only ever sees plain uncontended sections has no lock object at all; the counted
// TQnLock is made when first needed (a counted section or reference, contention, a lock monitor),
// works on the object's state while the object lives, and takes the state over when the object
// goes.
//
// Cost: while no stop is in force and no lock monitor is active, taking a free lock is one
// compare-and-swap on the mutex's owner word, a re-entry touches only fields that belong to the
// owning thread, and a release is one exchange. Everything else (contention, stops, refused
// sections, monitors) takes the full path under FIntLockSection: timed attempts that give up the
// owner's lock after the twentieth, the counts of sections refused during a stop, and the
// monitor events.
#pragma once

#include "host/system/Object.h"
#include "host/system/SysUtils.h"
#include "pins/core/QnCriticalSection.h"
#include "pins/core/QnLockMonitors.h"
#include "pins/core/QnMutex.h"

#include <atomic>
#include <cstdint>

class TQnLock;
class TQnObject;

// A section on a lock: the lock is held (or, for an unlock-all section, let go) while the last
// reference to the section lives.
struct IQnLockSection : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{1B864003-62A5-4E08-B4A3-A6477AB758E8}");
};

// A framework object's lock, taken through counted sections.
struct IQnLock : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{DD2A8A0F-D9CD-48C9-B91B-1C0CE7E1419D}");
  // A read or a write section, waiting for the lock as long as it takes. Empty when refused
  // because another thread holds a stop section.
  virtual QnHost::TIntfRef<IQnLockSection> ReadLock() = 0;
  virtual QnHost::TIntfRef<IQnLockSection> WriteLock() = 0;
  // A stop section: waits until it holds the lock; meanwhile and while it lives, other threads'
  // read and write sections are refused at once instead of waiting. Never empty.
  virtual QnHost::TIntfRef<IQnLockSection> StopLock() = 0;
  // Releases the calling thread's holds on the lock while the section lives, and takes them all
  // back when it ends. Never empty; saves nothing when the thread holds nothing.
  virtual QnHost::TIntfRef<IQnLockSection> UnlockAll() = 0;
  // The lock behind the interface (never null).
  virtual TQnLock* Instance() = 0;
};

// The state of a lock that every section reads, held by the object the lock guards (or by a lock
// object of its own). Its sections take the uncontended path on the state itself while no lock
// object exists, and go through the lock object once one does.
class TQnLockState {
public:
  TQnLockState() = default;
  TQnLockState(const TQnLockState&) = delete;
  TQnLockState& operator=(const TQnLockState&) = delete;

  // The counted lock object that works on this state, made now when there is none (never null).
  TQnLock* Lock();
  // The owning thread's id, 0 for none (a snapshot when read from another thread): the mutex's
  // owner, as the lock is held exactly while its mutex is.
  uint32_t OwningThread() const { return FLockMutex.Owner(); }

  // ---- Framework internals: the steps of the stack guards (see TQnLock's) ----
  bool EnterSection(IQnLock* ASlaveLock, QnHost::TIntfRef<IQnLockSection>& AUnlockSection,
                    QnHost::TObject* ASection, uint8_t AFirstEvent);
  void LeaveSection(QnHost::TObject* ASection, uint8_t AFirstEvent);
  void BeginUnlockAll(int32_t& ACount, int32_t& AOtherCount, QnHost::TObject* ASection);
  void EndUnlockAll(int32_t ACount, int32_t AOtherCount, QnHost::TObject* ASection);

private:
  friend class TQnLock;
  friend class TQnObject;

  // The uncontended steps, on the state alone; each does what the full step would do when no
  // stop is in force and no section was refused, or declines (false) and changes nothing.
  bool FastTryLock(uint32_t ATid);
  bool FastUnlock(uint32_t ATid);
  bool FastUnlockAll(uint32_t ATid, int32_t& ACount, int32_t& AOtherCount);
  // The lock object, made for the object that carries this state (see TQnObject::NewLock).
  TQnLock* MakeLock();

  // How often the owner holds the lock; written only by the owner.
  std::atomic<int32_t> FCountLocks{0};
  // Held by the owning thread, once however often it holds the lock.
  TQnLockMutex FLockMutex;
  // The lock object working on this state; null until it is needed. An object's state holds a
  // reference to it; a lock object's own state names the lock object itself.
  std::atomic<TQnLock*> FLock{nullptr};
};

class TQnLock : public QnHost::TImplements<QnHost::TInterfacedObject, IQnLock> {
  QN_CLASS(TQnLock)
public:
  // A lock with a state of its own. Sends leCreated and leDestroyed to the lock monitors.
  TQnLock();
  ~TQnLock() override;
  // A lock that works on AState, the state of the object it guards, until TakeOverState. Lock
  // monitors hear of it once it is adopted.
  explicit TQnLock(TQnLockState* AState);

  // A read section.
  QnHost::TIntfRef<IQnLockSection> ReadLock() override;
  // A write section.
  QnHost::TIntfRef<IQnLockSection> WriteLock() override;
  // A stop section.
  QnHost::TIntfRef<IQnLockSection> StopLock() override;
  // An unlock-all section.
  QnHost::TIntfRef<IQnLockSection> UnlockAll() override;
  // The lock itself.
  TQnLock* Instance() override { return this; }

  // ---- Queries, for tests and lock monitors ----
  // FCountLocks, FCountStopLocksOwner and the owner belong to the owning thread; read from
  // another thread they are a snapshot.
  int32_t CountStopLocks() const { return FCountStopLocks.load(); }
  int32_t CountStopLocksOwner() const { return FCountStopLocksOwner.load(); }
  int32_t CountLocks() const { return State().FCountLocks.load(); }
  int32_t InStopCount() const { return FInStopCount.load(); }
  uint32_t OwningThread() const { return State().OwningThread(); }
  const TQnLockMutex& LockMutex() const { return State().FLockMutex; }

  // A critical section for the object the lock guards, entered by no framework operation (see
  // TQnObject::IntLockSection).
  TQnCriticalSection& ObjectSection() { return FObjectSection; }

  // ---- Framework internals: the state ----

  // The state the lock works on: the guarded object's while it lives, then the lock's own.
  TQnLockState& State() const { return *FState.load(std::memory_order_acquire); }
  // Called by the guarded object as it goes, when no other thread uses the lock: the lock keeps
  // the state's counts in a state of its own from now on.
  void TakeOverState();
  // Called once a lock made on an object's state is the object's lock object (and at once for a
  // lock with a state of its own): sends leCreated.
  void Adopted();

  // ---- Framework internals: the lock's steps, shared by the sections and the guards ----

  // Takes the lock (again, for its owner), waiting up to Milliseconds; false when the time ran
  // out or a stop is in force.
  bool TryLock(uint32_t Milliseconds);
  // Gives up one hold (or a pending refused count).
  void Unlock();
  // Takes the lock for a stop section, waiting as long as it takes.
  void AcquireStop();
  void ReleaseStop();
  // Takes the lock back ACount times after an unlock-all section (AOtherCount: refused counts);
  // during a stop the counts are recorded as refused instead.
  void RestoreLocks(int32_t ACount, int32_t AOtherCount);

  // The bodies of the sections, shared by the counted sections and the stack guards. ASection is
  // the section object reported to lock monitors (null for a guard); AFirstEvent is
  // leReadRequested or leWriteRequested, the first of the section kind's four events.
  // EnterSection returns whether the section holds the lock (false: refused during a stop).
  bool EnterSection(IQnLock* ASlaveLock, QnHost::TIntfRef<IQnLockSection>& AUnlockSection,
                    QnHost::TObject* ASection, uint8_t AFirstEvent);
  void LeaveSection(QnHost::TObject* ASection, uint8_t AFirstEvent);
  void BeginStop(QnHost::TObject* ASection);
  void EndStop(QnHost::TObject* ASection);
  void BeginUnlockAll(int32_t& ACount, int32_t& AOtherCount, QnHost::TObject* ASection);
  void EndUnlockAll(int32_t ACount, int32_t AOtherCount, QnHost::TObject* ASection);

private:
  // A read or write section through IQnLock: no section when it was refused.
  template <class TSection> QnHost::TIntfRef<IQnLockSection> OfferSection();

  // The fast paths are open while no stop is in force and no monitor is active; each of them
  // does exactly what the full step would do in that state, or declines (false) and leaves
  // everything untouched.
  bool FastPathOpen() const { return FInStopCount.load() == 0 && !LockMonitorsActive(); }
  bool FastTryLock(uint32_t ATid) { return State().FastTryLock(ATid); }
  bool FastUnlock(uint32_t ATid);
  bool FastUnlockAll(uint32_t ATid, int32_t& ACount, int32_t& AOtherCount);

  bool TryLockSlow(uint32_t Milliseconds, uint32_t ATid);
  void UnlockEntered(uint32_t ATid);
  bool EnterSectionSlow(IQnLock* ASlaveLock, QnHost::TIntfRef<IQnLockSection>& AUnlockSection,
                        QnHost::TObject* ASection, uint8_t AFirstEvent);
  void LeaveSectionSlow(QnHost::TObject* ASection, uint8_t AFirstEvent);
  void BeginUnlockAllSlow(int32_t& ACount, int32_t& AOtherCount, QnHost::TObject* ASection);
  void Notify(QnHost::TObject* ASection, uint8_t AEvent) {
    if (LockMonitorsActive()) NotifyLockMonitors(this, ASection, AEvent, QnCurrentThreadId());
  }
  // Fields changed only by the owning thread need no read-modify-write.
  static void OwnerAdd(std::atomic<int32_t>& AField, int32_t ADelta) {
    AField.store(AField.load(std::memory_order_relaxed) + ADelta, std::memory_order_relaxed);
  }

  // The state worked on (FOwnState once the guarded object is gone, or from the start).
  std::atomic<TQnLockState*> FState;
  TQnLockState FOwnState;
  // Serialises the full path's steps.
  TQnCriticalSection FIntLockSection;
  TQnCriticalSection FObjectSection;
  // Whether lock monitors heard of the lock (they hear of its end only then).
  bool FAnnounced = false;
  // Sections refused during a stop, not yet released, of threads other than the owner; written
  // only under FIntLockSection (guarded by FIntLockSection).
  std::atomic<int32_t> FCountStopLocks{0};
  // The same for the owning thread; written only by the owner.
  std::atomic<int32_t> FCountStopLocksOwner{0};
  // Stop sections in force or being taken (guarded by FIntLockSection).
  std::atomic<int32_t> FInStopCount{0};
};
QN_DEFINE_CLASS(TQnLock, QnHost::TInterfacedObject);

// The counted sections handed out by IQnLock (and used by TQnObject for its own sections).

class TQnLockSection : public QnHost::TImplements<QnHost::TInterfacedObject, IQnLockSection> {
  QN_CLASS(TQnLockSection)
};
QN_DEFINE_CLASS(TQnLockSection, QnHost::TInterfacedObject);

// A read or a write section: the two differ only in their name and their monitor events.
class TQnSimpleAccessLockSection : public TQnLockSection {
  QN_CLASS(TQnSimpleAccessLockSection)
public:
  // Whether the section holds the lock (false: refused during another thread's stop).
  bool Locked() const { return FLocked; }

protected:
  // ARequestEvent: leReadRequested or leWriteRequested, the first of the section's four events.
  TQnSimpleAccessLockSection(IQnLock* AOwner, IQnLock* ASlaveLock, uint8_t ARequestEvent);
  ~TQnSimpleAccessLockSection() override;

private:
  QnHost::TIntfRef<IQnLock> FOwnerIntf;
  TQnLock* FOwner;
  QnHost::TIntfRef<IQnLockSection> FUnlockSection;
  bool FLocked = false;
  uint8_t FRequestEvent;
};
QN_DEFINE_CLASS(TQnSimpleAccessLockSection, TQnLockSection);

// A read section: holds the lock as a write section does; only its monitor events differ.
class TQnSimpleReadLockSection : public TQnSimpleAccessLockSection {
  QN_CLASS(TQnSimpleReadLockSection)
public:
  // Takes the section on AOwner, giving up ASlaveLock (may be null) while it waits long.
  TQnSimpleReadLockSection(IQnLock* AOwner, IQnLock* ASlaveLock)
      : TQnSimpleAccessLockSection(AOwner, ASlaveLock, leReadRequested) {}
};
QN_DEFINE_CLASS(TQnSimpleReadLockSection, TQnSimpleAccessLockSection);

// A write section.
class TQnSimpleWriteLockSection : public TQnSimpleAccessLockSection {
  QN_CLASS(TQnSimpleWriteLockSection)
public:
  // Takes the section on AOwner, giving up ASlaveLock (may be null) while it waits long.
  TQnSimpleWriteLockSection(IQnLock* AOwner, IQnLock* ASlaveLock)
      : TQnSimpleAccessLockSection(AOwner, ASlaveLock, leWriteRequested) {}
};
QN_DEFINE_CLASS(TQnSimpleWriteLockSection, TQnSimpleAccessLockSection);

// A stop section (IQnLock::StopLock).
class TQnSimpleStopLockSection : public TQnLockSection {
  QN_CLASS(TQnSimpleStopLockSection)
public:
  // Takes a stop section on AOwner, waiting as long as it takes.
  explicit TQnSimpleStopLockSection(IQnLock* AOwner);
  ~TQnSimpleStopLockSection() override;

private:
  QnHost::TIntfRef<IQnLock> FOwnerIntf;
  TQnLock* FOwner;
};
QN_DEFINE_CLASS(TQnSimpleStopLockSection, TQnLockSection);

// An unlock-all section (IQnLock::UnlockAll).
class TQnSimpleUnlockSection : public TQnLockSection {
  QN_CLASS(TQnSimpleUnlockSection)
public:
  // Releases the calling thread's holds on AOwner until the section ends.
  explicit TQnSimpleUnlockSection(IQnLock* AOwner);
  ~TQnSimpleUnlockSection() override;
  // The counts saved at the start and restored at the end.
  int32_t SavedCountLocks() const { return FCountLocks; }
  int32_t SavedCountOtherLocks() const { return FCountOtherLocks; }

private:
  QnHost::TIntfRef<IQnLock> FOwnerIntf;
  TQnLock* FOwner;
  int32_t FCountLocks = 0;
  int32_t FCountOtherLocks = 0;
};
QN_DEFINE_CLASS(TQnSimpleUnlockSection, TQnLockSection);

// The stack guards: the same sections, with a null section object in lock monitor events. The
// caller keeps the lock (and the slave lock) alive for the guard's scope; a null lock is allowed
// and gives a guard that holds nothing. Release on the thread that took the guard. A guard takes
// either a lock object (TQnLock) or an object's lock state (TQnLockState, what TQnObject's
// sections use, so that they make no lock object).

// A read or write section on the stack (TQnReadLockGuard, TQnWriteLockGuard).
template <class TLockOf, uint8_t AFirstEvent> class TQnLockSectionGuard {
public:
  // Takes the section on ALock (null: holds nothing), giving up ASlaveLock while it waits long.
  explicit TQnLockSectionGuard(TLockOf* ALock, IQnLock* ASlaveLock = nullptr)
      : FLock(ALock),
        FLocked(ALock && ALock->EnterSection(ASlaveLock, FUnlockSection, nullptr, AFirstEvent)) {}
  ~TQnLockSectionGuard() {
    if (!FLock) return;
    FLock->LeaveSection(nullptr, AFirstEvent);
    FUnlockSection.Reset(); // takes the slave lock back after this lock was given up
  }
  TQnLockSectionGuard(const TQnLockSectionGuard&) = delete;
  TQnLockSectionGuard& operator=(const TQnLockSectionGuard&) = delete;

  // Whether the guard holds the lock (false: refused while another thread holds a stop).
  bool Locked() const { return FLocked; }

private:
  TLockOf* FLock;
  QnHost::TIntfRef<IQnLockSection> FUnlockSection;
  bool FLocked;
};

// A read section on a lock object, and on an object's lock state.
using TQnReadLockGuard = TQnLockSectionGuard<TQnLock, leReadRequested>;
using TQnReadStateGuard = TQnLockSectionGuard<TQnLockState, leReadRequested>;
// A write section on a lock object, and on an object's lock state.
using TQnWriteLockGuard = TQnLockSectionGuard<TQnLock, leWriteRequested>;
using TQnWriteStateGuard = TQnLockSectionGuard<TQnLockState, leWriteRequested>;

// An unlock-all section on the stack (TQnUnlockAllGuard, TQnUnlockAllStateGuard).
template <class TLockOf> class TQnUnlockAllSectionGuard {
public:
  // Releases the calling thread's holds on ALock (null: nothing) until the guard ends.
  explicit TQnUnlockAllSectionGuard(TLockOf* ALock) : FLock(ALock) {
    if (FLock) FLock->BeginUnlockAll(FCountLocks, FCountOtherLocks, nullptr);
  }
  ~TQnUnlockAllSectionGuard() {
    if (FLock) FLock->EndUnlockAll(FCountLocks, FCountOtherLocks, nullptr);
  }
  TQnUnlockAllSectionGuard(const TQnUnlockAllSectionGuard&) = delete;
  TQnUnlockAllSectionGuard& operator=(const TQnUnlockAllSectionGuard&) = delete;

private:
  TLockOf* FLock;
  int32_t FCountLocks = 0;
  int32_t FCountOtherLocks = 0;
};

// An unlock-all section on a lock object, and on an object's lock state.
using TQnUnlockAllGuard = TQnUnlockAllSectionGuard<TQnLock>;
using TQnUnlockAllStateGuard = TQnUnlockAllSectionGuard<TQnLockState>;

// The state ALock works on now (null for null), for a caller that keeps the lock's object alive.
inline TQnLockState* QnLockStateOf(TQnLock* ALock) {
  return ALock ? &ALock->State() : nullptr;
}

// ---- The fast paths, inline so that a guard costs a handful of instructions. ----

inline bool TQnLockState::FastTryLock(uint32_t ATid) {
  if (FLockMutex.Owner() == ATid) {
    // Re-entry: only the owner's own fields, the mutex is not touched.
    int32_t Count = FCountLocks.load(std::memory_order_relaxed);
    if (Count <= 0) return false;
    FCountLocks.store(Count + 1, std::memory_order_relaxed);
    return true;
  }
  if (!FLockMutex.TryAcquire(ATid)) return false;
  FCountLocks.store(FCountLocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}

inline bool TQnLockState::FastUnlock(uint32_t ATid) {
  if (FLockMutex.Owner() != ATid) return false;
  int32_t Count = FCountLocks.load(std::memory_order_relaxed);
  if (Count <= 0) return false;
  FCountLocks.store(Count - 1, std::memory_order_relaxed);
  if (Count == 1) FLockMutex.ReleaseBy(ATid);
  return true;
}

inline bool TQnLockState::FastUnlockAll(uint32_t ATid, int32_t& ACount, int32_t& AOtherCount) {
  ACount = 0;
  AOtherCount = 0;
  // Another thread or nobody owns the lock: save nothing.
  if (FLockMutex.Owner() != ATid) return true;
  int32_t Count = FCountLocks.load(std::memory_order_relaxed);
  if (Count <= 0) return false;
  ACount = Count;
  FCountLocks.store(0, std::memory_order_relaxed);
  FLockMutex.ReleaseBy(ATid);
  return true;
}

inline bool TQnLock::FastUnlock(uint32_t ATid) {
  // A pending refused count is taken before the own count: leave that to the full step.
  return FCountStopLocksOwner.load(std::memory_order_relaxed) == 0 && FCountStopLocks.load() == 0 &&
         State().FastUnlock(ATid);
}

inline bool TQnLock::FastUnlockAll(uint32_t ATid, int32_t& ACount, int32_t& AOtherCount) {
  // Refused counts, also those of another thread when nobody owns the lock, take the full step.
  return FCountStopLocks.load() == 0 && FCountStopLocksOwner.load(std::memory_order_relaxed) == 0 &&
         State().FastUnlockAll(ATid, ACount, AOtherCount);
}

inline bool TQnLock::EnterSection(IQnLock* ASlaveLock,
                                  QnHost::TIntfRef<IQnLockSection>& AUnlockSection,
                                  QnHost::TObject* ASection, uint8_t AFirstEvent) {
  if (FastPathOpen() && FastTryLock(QnCurrentThreadId())) return true;
  return EnterSectionSlow(ASlaveLock, AUnlockSection, ASection, AFirstEvent);
}

inline void TQnLock::LeaveSection(QnHost::TObject* ASection, uint8_t AFirstEvent) {
  if (FastPathOpen() && FastUnlock(QnCurrentThreadId())) return;
  LeaveSectionSlow(ASection, AFirstEvent);
}

inline void TQnLock::BeginUnlockAll(int32_t& ACount, int32_t& AOtherCount,
                                    QnHost::TObject* ASection) {
  if (FastPathOpen() && FastUnlockAll(QnCurrentThreadId(), ACount, AOtherCount)) return;
  BeginUnlockAllSlow(ACount, AOtherCount, ASection);
}

inline void TQnLock::EndUnlockAll(int32_t ACount, int32_t AOtherCount, QnHost::TObject* ASection) {
  if (FastPathOpen()) {
    if (ACount == 0 && AOtherCount == 0) return;
    if (AOtherCount == 0 && FastTryLock(QnCurrentThreadId())) {
      OwnerAdd(State().FCountLocks, ACount - 1); // held ACount times in all
      return;
    }
  }
  RestoreLocks(ACount, AOtherCount);
  Notify(ASection, leUnlockAllEnded);
}

// ---- The object's state: its own uncontended path while it has no lock object ----
// No lock object means no stop, no refused section and no counted section, so the state's own
// steps are the full ones; a lock object made meanwhile works on the same state, so a thread that
// read no lock object a moment ago is as safe as one that passed the lock object's own check of
// its fast path. Anything else makes the lock object and takes its path.

inline TQnLock* TQnLockState::Lock() {
  if (TQnLock* Made = FLock.load(std::memory_order_acquire)) return Made;
  return MakeLock();
}

inline bool TQnLockState::EnterSection(IQnLock* ASlaveLock,
                                       QnHost::TIntfRef<IQnLockSection>& AUnlockSection,
                                       QnHost::TObject* ASection, uint8_t AFirstEvent) {
  if (TQnLock* Made = FLock.load(std::memory_order_acquire))
    return Made->EnterSection(ASlaveLock, AUnlockSection, ASection, AFirstEvent);
  if (!LockMonitorsActive() && FastTryLock(QnCurrentThreadId())) return true;
  return MakeLock()->EnterSection(ASlaveLock, AUnlockSection, ASection, AFirstEvent);
}

inline void TQnLockState::LeaveSection(QnHost::TObject* ASection, uint8_t AFirstEvent) {
  if (TQnLock* Made = FLock.load(std::memory_order_acquire))
    return Made->LeaveSection(ASection, AFirstEvent);
  if (!LockMonitorsActive() && FastUnlock(QnCurrentThreadId())) return;
  MakeLock()->LeaveSection(ASection, AFirstEvent);
}

inline void TQnLockState::BeginUnlockAll(int32_t& ACount, int32_t& AOtherCount,
                                         QnHost::TObject* ASection) {
  if (TQnLock* Made = FLock.load(std::memory_order_acquire))
    return Made->BeginUnlockAll(ACount, AOtherCount, ASection);
  if (!LockMonitorsActive() && FastUnlockAll(QnCurrentThreadId(), ACount, AOtherCount)) return;
  MakeLock()->BeginUnlockAll(ACount, AOtherCount, ASection);
}

inline void TQnLockState::EndUnlockAll(int32_t ACount, int32_t AOtherCount,
                                       QnHost::TObject* ASection) {
  if (TQnLock* Made = FLock.load(std::memory_order_acquire))
    return Made->EndUnlockAll(ACount, AOtherCount, ASection);
  if (!LockMonitorsActive()) {
    if (ACount == 0 && AOtherCount == 0) return;
    if (AOtherCount == 0 && FastTryLock(QnCurrentThreadId())) {
      FCountLocks.store(FCountLocks.load(std::memory_order_relaxed) + ACount - 1,
                        std::memory_order_relaxed); // held ACount times in all
      return;
    }
  }
  MakeLock()->EndUnlockAll(ACount, AOtherCount, ASection);
}
