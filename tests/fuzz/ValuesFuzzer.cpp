// libFuzzer target: one connection property's value in a small form.
#include "FuzzTarget.h"

QN_FUZZ_TARGET(CheckPropertyValue)
