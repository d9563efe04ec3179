// TQnOnDemand: a part of an object that most objects never need (a pin's function sources, a
// sink's dependants), made at its first use and freed with the object, so that an object without
// it pays one pointer. Any thread may make it; two threads that make it at once end with one. A
// framework internal, public because the pins hold them.
#pragma once

#include <atomic>
#include <utility>

template <class T> class TQnOnDemand {
public:
  TQnOnDemand() = default;
  ~TQnOnDemand() { delete FPart.load(std::memory_order_acquire); }
  TQnOnDemand(const TQnOnDemand&) = delete;
  TQnOnDemand& operator=(const TQnOnDemand&) = delete;

  // The part, or null while it was never made.
  T* Peek() const { return FPart.load(std::memory_order_acquire); }
  // The part, made from Args when it was never made (Args are then unused).
  template <class... TArgs> T& Get(TArgs&&... Args) {
    if (T* Part = Peek()) return *Part;
    T* Made = new T(std::forward<TArgs>(Args)...);
    T* Expected = nullptr;
    if (FPart.compare_exchange_strong(Expected, Made, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
      return *Made;
    delete Made; // another thread made it first
    return *Expected;
  }

private:
  std::atomic<T*> FPart{nullptr};
};
