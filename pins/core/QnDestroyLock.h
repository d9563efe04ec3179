// TQnDestroyLock: keeps an object from being torn down while other threads use it.
// Use sections never wait; a destroy section waits until every use section has ended and refuses
// new ones meanwhile. Built from atomic counter operations only (each a full barrier).
// TQnDestroyUseGuard and TQnDestroyGuard are the use and destroy sections as stack guards, for
// the framework's own delivery and destruction paths.
#pragma once

#include "host/system/Object.h"

#include <atomic>
#include <cstdint>
#include <thread>

class TQnDestroyLockState;

// A section on a destroy lock, in force while its last reference lives.
struct IQnDestroyLockSection : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{44FB50DC-B031-46F1-8577-700A679E55A4}");
};

// The destroy lock of an object: use sections keep the object alive, a destroy section waits for
// them and refuses new ones.
struct IQnDestroyLock : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{896BB58A-5927-4951-BABC-78C4736C2255}");
  // A use section, or none while the object is being destroyed.
  virtual QnHost::TIntfRef<IQnDestroyLockSection> Lock() = 0;
  // A destroy section; returns only when no use section is in force.
  virtual QnHost::TIntfRef<IQnDestroyLockSection> DestroyLock() = 0;
  // Lifts every destroy section for as long as the returned section is held.
  virtual QnHost::TIntfRef<IQnDestroyLockSection> DestroyUnlockLock() = 0;
  // The counts and steps behind the interface (never null).
  virtual TQnDestroyLockState* Instance() = 0;
};

// The counts and steps of a destroy lock, with no reference count of its own: a TQnDestroyLock
// carries them, and so does a pin's lock (TQnPinLock), so that a pin pays for one counted object.
class TQnDestroyLockState {
public:
  // ---- Queries, for tests ----

  // The use sections in force, and the destroy sections in force or waiting.
  int32_t LockCounter() const { return FLockCounter.load(); }
  int32_t Destroying() const { return FDestroying.load(); }

  // ---- Framework internals ----

  // The steps behind the sections. The increment-then-check order of BeginUse and the
  // increment-then-wait order of BeginDestroy make the two meet safely.
  bool BeginUse() {
    FLockCounter.fetch_add(1);
    if (FDestroying.load() != 0) {
      FLockCounter.fetch_sub(1);
      return false;
    }
    return true;
  }
  void EndUse() { FLockCounter.fetch_sub(1); }
  void BeginDestroy() {
    FDestroying.fetch_add(1);
    while (FLockCounter.load() != 0)
      std::this_thread::yield();
  }
  void EndDestroy() { FDestroying.fetch_sub(1); }
  // Exchanges FDestroying with zero; the old value goes back with EndDestroyUnlock.
  int32_t BeginDestroyUnlock() { return FDestroying.exchange(0); }
  void EndDestroyUnlock(int32_t ACount) { FDestroying.fetch_add(ACount); }

  // Set for good when the object's destruction begins. The lock outlives the object while a
  // reference is held, so a delivery that holds one learns here, without touching the object,
  // that it must not call into it or through it any more.
  void MarkGone() { FGone.store(true, std::memory_order_release); }
  bool Gone() const { return FGone.load(std::memory_order_acquire); }

  // Takes AOld's use and destroy counts and its gone mark (the counts of a pin that move into
  // the pin's lock object).
  void TakeOver(const TQnDestroyLockState& AOld) {
    FLockCounter.store(AOld.FLockCounter.load());
    FDestroying.store(AOld.FDestroying.load());
    if (AOld.Gone()) MarkGone();
  }

private:
  std::atomic<bool> FGone{false};
  std::atomic<int32_t> FLockCounter{0};
  std::atomic<int32_t> FDestroying{0};
};

// IQnDestroyLock for a counted class that carries a TQnDestroyLockState: the sections and the
// instance, with the counting left to the class (listed through TImplements). Its Instance answers
// DestroyLockState, so that the class may implement another interface that has an Instance too.
class TQnDestroyLockInterface : public IQnDestroyLock {
public:
  // A use section, holding a counted reference to the lock.
  QnHost::TIntfRef<IQnDestroyLockSection> Lock() override;
  // A destroy section.
  QnHost::TIntfRef<IQnDestroyLockSection> DestroyLock() override;
  // Lifts every destroy section while it lives.
  QnHost::TIntfRef<IQnDestroyLockSection> DestroyUnlockLock() override;
  // The state the class carries.
  TQnDestroyLockState* Instance() final { return DestroyLockState(); }

protected:
  // The state of the class that implements the interface.
  virtual TQnDestroyLockState* DestroyLockState() = 0;
};

// A destroy lock of its own, freed with its last counted reference.
class TQnDestroyLock
    : public QnHost::TImplements<QnHost::TInterfacedObject, TQnDestroyLockInterface>,
      public TQnDestroyLockState {
  QN_CLASS(TQnDestroyLock)

protected:
  // The destroy lock's counts, which this object carries.
  TQnDestroyLockState* DestroyLockState() override { return this; }
};
QN_DEFINE_CLASS(TQnDestroyLock, QnHost::TInterfacedObject);

// A use section: keeps the lock alive with a counted reference.
class TQnDestroyLockSection
    : public QnHost::TImplements<QnHost::TInterfacedObject, IQnDestroyLockSection> {
  QN_CLASS(TQnDestroyLockSection)
public:
  // A section on ALock.
  explicit TQnDestroyLockSection(IQnDestroyLock* ALock) : FLock(ALock) {}
  ~TQnDestroyLockSection() override { FLock->Instance()->EndUse(); }

private:
  QnHost::TIntfRef<IQnDestroyLock> FLock;
};
QN_DEFINE_CLASS(TQnDestroyLockSection, QnHost::TInterfacedObject);

// A destroy section: refers to the lock without keeping it alive.
class TQnDestroyLockLockSection
    : public QnHost::TImplements<QnHost::TInterfacedObject, IQnDestroyLockSection> {
  QN_CLASS(TQnDestroyLockLockSection)
public:
  // A section on ALock.
  explicit TQnDestroyLockLockSection(TQnDestroyLockState* ALock) : FLock(ALock) {}
  ~TQnDestroyLockLockSection() override { FLock->EndDestroy(); }

private:
  TQnDestroyLockState* FLock;
};
QN_DEFINE_CLASS(TQnDestroyLockLockSection, QnHost::TInterfacedObject);

// An unlock section: gives FCount destroy sections back on release.
class TQnDestroyLockUnlockSection
    : public QnHost::TImplements<QnHost::TInterfacedObject, IQnDestroyLockSection> {
  QN_CLASS(TQnDestroyLockUnlockSection)
public:
  // Gives ACount destroy sections of ALock back when it goes.
  TQnDestroyLockUnlockSection(TQnDestroyLockState* ALock, int32_t ACount)
      : FLock(ALock), FCount(ACount) {}
  ~TQnDestroyLockUnlockSection() override { FLock->EndDestroyUnlock(FCount); }

private:
  TQnDestroyLockState* FLock;
  int32_t FCount;
};
QN_DEFINE_CLASS(TQnDestroyLockUnlockSection, QnHost::TInterfacedObject);

// A use section on the stack: two atomic operations, no allocation. The caller keeps the lock
// alive for the guard's scope (a pin's destruction waits for the guard, so the pin's own lock
// stays). A null lock gives a guard that is not granted.
class TQnDestroyUseGuard {
public:
  // Takes a use section of ALock for the guard's scope.
  explicit TQnDestroyUseGuard(TQnDestroyLockState* ALock)
      : FLock(ALock && ALock->BeginUse() ? ALock : nullptr) {}
  ~TQnDestroyUseGuard() {
    if (FLock) FLock->EndUse();
  }
  TQnDestroyUseGuard(const TQnDestroyUseGuard&) = delete;
  TQnDestroyUseGuard& operator=(const TQnDestroyUseGuard&) = delete;

  // False while the object is being destroyed: the caller must not go on.
  bool Granted() const { return FLock != nullptr; }

private:
  TQnDestroyLockState* FLock;
};

// A destroy section on the stack; a null lock is allowed and does nothing.
class TQnDestroyGuard {
public:
  // Takes a destroy section of ALock for the guard's scope.
  explicit TQnDestroyGuard(TQnDestroyLockState* ALock) : FLock(ALock) {
    if (FLock) FLock->BeginDestroy();
  }
  ~TQnDestroyGuard() {
    if (FLock) FLock->EndDestroy();
  }
  TQnDestroyGuard(const TQnDestroyGuard&) = delete;
  TQnDestroyGuard& operator=(const TQnDestroyGuard&) = delete;

private:
  TQnDestroyLockState* FLock;
};
