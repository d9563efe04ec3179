// TQnAtomicPointer: a pointer field that other threads read while its owner changes it (a pin's
// state link, cleared by the link when the pin's last partner leaves). Used like a plain pointer;
// every read and write is atomic, so no reader sees a torn or stale-forever value. A framework
// internal, public because the basic pin holds one.
#pragma once

#include <atomic>

template <class T> class TQnAtomicPointer {
public:
  // Starts at AValue.
  TQnAtomicPointer(T* AValue = nullptr) : FValue(AValue) {}
  TQnAtomicPointer(const TQnAtomicPointer&) = delete;
  TQnAtomicPointer& operator=(const TQnAtomicPointer&) = delete;

  // Stores AValue for every thread to see.
  TQnAtomicPointer& operator=(T* AValue) {
    FValue.store(AValue, std::memory_order_release);
    return *this;
  }
  // The stored pointer, as last stored by any thread.
  operator T*() const { return FValue.load(std::memory_order_acquire); }
  T* operator->() const { return *this; }

private:
  std::atomic<T*> FValue;
};
