// TQnCriticalSection: the framework's re-entrant critical section (the registry section, the
// monitor section, each lock's internal section), and TQnCriticalSectionGuard, its stack guard.
#pragma once

#include "pins/core/QnMutex.h"

class TQnCriticalSection {
public:
  TQnCriticalSection() = default;
  TQnCriticalSection(const TQnCriticalSection&) = delete;
  TQnCriticalSection& operator=(const TQnCriticalSection&) = delete;

  // Waits until the calling thread holds the section; a thread that holds it enters again.
  void Enter() {
    while (!FSection.Acquire(WaitSlice)) {
    }
  }
  // Leaves once; only the thread that entered may leave.
  void Leave() { FSection.Release(); }

private:
  // Each object has a section (a pin has two, its own and its lock's), so it is the small
  // owner-word mutex, not an operating-system one; Enter waits in slices of this many ms.
  static constexpr uint32_t WaitSlice = 1000;
  TQnLockMutex FSection;
};

// Enters the section for the guard's scope. A null section is allowed and does nothing: after
// the unit end the process-wide sections are gone, and a pin destroyed then must still be safe.
class TQnCriticalSectionGuard {
public:
  // Enters ASection until the guard goes.
  explicit TQnCriticalSectionGuard(TQnCriticalSection* ASection) : FSection(ASection) {
    if (FSection) FSection->Enter();
  }
  ~TQnCriticalSectionGuard() {
    if (FSection) FSection->Leave();
  }
  TQnCriticalSectionGuard(const TQnCriticalSectionGuard&) = delete;
  TQnCriticalSectionGuard& operator=(const TQnCriticalSectionGuard&) = delete;

private:
  TQnCriticalSection* FSection;
};
