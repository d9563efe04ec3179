// Small host services: integer-to-text, the calling thread's id, the pseudo-random generator.
#pragma once

#include <cstdint>
#include <string>

namespace QnHost {

// The decimal text of Value, with a leading '-' when negative.
std::string IntToStr(int64_t Value);

// A 32-bit id of the calling thread: unique in the process and never 0.
uint32_t GetCurrentThreadId();

// Seeds the generator from the clock; the host's start does it once.
void Randomize();
// Seeds the generator with a known value, so that tests can expect known draws.
void SetRandSeed(uint32_t Seed);
// A number from 0 to Range - 1 (0 when Range is not positive). Safe from any thread.
int32_t Random(int32_t Range);

} // namespace QnHost
