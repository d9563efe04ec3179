// The units and the Qt backend start once for all window tests, in the program's order, and the
// backend stops when they are done, before the exit handlers run.
#include "host/forms/Application.h"
#include "host/qt/QtBackend.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdTypesUnit.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {
class TDemoQtEnvironment : public ::testing::Environment {
  void SetUp() override {
    StartFormsUnit();
    StartQnPinsUnit();
    StartQnStdTypesUnit();
    UseQtBackend();
    Application->Initialize();
  }
  void TearDown() override { StopQtBackend(); }
};
const auto* const DemoQtEnvironment = ::testing::AddGlobalTestEnvironment(new TDemoQtEnvironment);
} // namespace
