// The standard types test program's main: their unit start (which starts the framework's first)
// must run before any test, as it runs before the main block of a program.
#include "stdtypes/QnStdTypes.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  StartQnStdTypesUnit();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
