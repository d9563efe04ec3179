// The fixture of the form-stream tests: the persistence test classes registered, and every form a
// test loads or makes freed after it, with the placeholders left waiting.
#pragma once

#include "PersistTestTypes.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace PersistTest {

class TPersistFormsTest : public testing::Test {
protected:
  static void SetUpTestSuite() { RegisterPersistClasses(); }
  void TearDown() override {
    for (TPForm* Form : Forms)
      QnHost::Free(Form);
    FreePlaceholders();
  }
  TPForm* Load(std::string_view Text) {
    Forms.push_back(LoadForm(Text));
    return Forms.back();
  }
  void Drop(TPForm* Form) {
    std::erase(Forms, Form);
    QnHost::Free(Form);
  }

  std::vector<TPForm*> Forms;
};

} // namespace PersistTest
