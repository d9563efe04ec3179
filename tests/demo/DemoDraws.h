// Known draws for the demo tests: seeds the host's generator so that the next clicks of demo
// buttons draw the numbers a test needs.
#pragma once

#include "host/system/SysUtils.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// A demo button's draw: -100 up to and including 99 from the host's generator.
inline int32_t NextDraw() {
  return -100 + QnHost::Random(200);
}

// Seeds the generator so that the next draw is Draw (-100 to 99).
inline void SeedForDraw(int32_t Draw) {
  for (uint32_t Seed = 1; Seed < 100'000; ++Seed) {
    QnHost::SetRandSeed(Seed);
    if (NextDraw() == Draw) {
      QnHost::SetRandSeed(Seed);
      return;
    }
  }
  throw std::out_of_range("no seed draws " + std::to_string(Draw));
}

// Seeds the generator so that the next two draws are equal to each other, not 0; returns the
// number drawn.
inline int32_t SeedForRepeatedDraw() {
  for (uint32_t Seed = 1; Seed < 100'000; ++Seed) {
    QnHost::SetRandSeed(Seed);
    const int32_t First = NextDraw();
    if (First != 0 && NextDraw() == First) {
      QnHost::SetRandSeed(Seed);
      return First;
    }
  }
  throw std::out_of_range("no seed draws a number twice");
}
