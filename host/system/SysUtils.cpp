/*
 * Wraps number formatting, thread numbering and one process-wide random engine, whose seeding and
 * draws share a mutex.
 */
#include "host/system/SysUtils.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>

namespace QnHost {

std::string IntToStr(int64_t Value) {
  return std::to_string(Value);
}

uint32_t GetCurrentThreadId() {
  static std::atomic<uint32_t> NextId{1};
  // Runs once per thread, on its first call; relaxed order is enough because only distinct numbers
  // matter.
  thread_local const uint32_t Id = NextId.fetch_add(1, std::memory_order_relaxed);
  return Id;
}

namespace {
std::mutex GeneratorSection;
std::mt19937& Generator() {
  // Default-seeded, so the draws repeat from run to run until SetRandSeed is called.
  static std::mt19937 Engine;
  return Engine;
}
} // namespace

void Randomize() {
  auto Ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  SetRandSeed(static_cast<uint32_t>(Ticks) ^ static_cast<uint32_t>(Ticks >> 32));
}

void SetRandSeed(uint32_t Seed) {
  std::lock_guard Guard(GeneratorSection);
  Generator().seed(Seed);
}

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  std::lock_guard Guard(GeneratorSection);
  // The bounds are inclusive: a Range of 6 draws 0 to 5.
  return std::uniform_int_distribution<int32_t>(0, Range - 1)(Generator());
}

} // namespace QnHost
