// libFuzzer target: the tokenizer alone.
#include "FuzzTarget.h"

QN_FUZZ_TARGET(CheckTokens)
