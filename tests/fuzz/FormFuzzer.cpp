// libFuzzer target: the form reader on any text, next to an earlier form.
#include "FuzzTarget.h"

QN_FUZZ_TARGET(CheckFormText)
