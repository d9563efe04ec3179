// The body of every libFuzzer target: one check on each input, and a finding stops the run with
// the check's words (libFuzzer then keeps the input as a crash file).
#pragma once

#include "FuzzForms.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QN_FUZZ_TARGET(Check)                                                                      \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                             \
    StartFuzzForms();                                                                              \
    return 0;                                                                                      \
  }                                                                                                \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {                        \
    const std::string Finding =                                                                    \
        Check(std::string_view(reinterpret_cast<const char*>(Data), Size));                        \
    if (!Finding.empty()) {                                                                        \
      std::fprintf(stderr, "finding: %s\n", Finding.c_str());                                      \
      std::abort();                                                                                \
    }                                                                                              \
    return 0;                                                                                      \
  }
