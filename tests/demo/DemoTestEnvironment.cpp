// The units start once for all demo tests, in the program's order: the host's forms, the
// framework, the standard data types.
#include "host/forms/Application.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdTypesUnit.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {
class TDemoEnvironment : public ::testing::Environment {
  void SetUp() override {
    StartFormsUnit();
    StartQnPinsUnit();
    StartQnStdTypesUnit();
  }
};
const auto* const DemoEnvironment = ::testing::AddGlobalTestEnvironment(new TDemoEnvironment);
} // namespace
