// The pins test program's main: the framework's unit start must run before any test, as it runs
// before the main block of a program.
#include "pins/unit/QnUnit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  StartQnPinsUnit();
  testing::InitGoogleTest(&argc, argv);
  // Death tests re-run this program for the one test, so they are safe beside the test threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
