// TQnValueField: the value field of a typed pin, which may be read and written on several threads.
#pragma once

#include <atomic>
#include <cmath>
#include <type_traits>

// Relaxed order is enough: the pins order nothing by their values.
template <class TValue> class TQnValueField {
public:
  // The stored value.
  TValue Get() const { return FValue.load(std::memory_order_relaxed); }
  // Stores AValue.
  void Set(TValue AValue) { FValue.store(AValue, std::memory_order_relaxed); }

  // Stores AValue unless it counts as equal to the stored value, and answers whether it did. A NaN
  // is never a new value; a stored NaN (which only SubmitValueRange can leave) gives way to any
  // number, so that the pin cannot get stuck on it.
  bool Change(TValue AValue) {
    const TValue Old = Get();
    if constexpr (std::is_floating_point_v<TValue>) {
      if (std::isnan(AValue) || Old == AValue) return false;
    } else if (Old == AValue) {
      return false;
    }
    Set(AValue);
    return true;
  }

private:
  std::atomic<TValue> FValue{};
};
