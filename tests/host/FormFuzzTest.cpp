// Thousands of deterministic mutations of the stored demo-shaped form: reading each gives a form
// or one of the two read errors, never a crash, a hang, a leak or another exception; a form that
// reads is written back as text that reads again to the same text.
#include "FormTestClasses.h"

#include "host/classes/FormResources.h"

#include "tests/support/FormMutator.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {
using namespace form_test;

const char* const MutationPieces[] = {"(",
                                      ")",
                                      "[",
                                      "]",
                                      "'",
                                      "''",
                                      "#",
                                      "#13",
                                      "#55296",
                                      "=",
                                      ":",
                                      ",",
                                      "\n",
                                      " ",
                                      ".",
                                      "-",
                                      "end\n",
                                      "object X: TTestLabel\n",
                                      "object Y: TNothing\n",
                                      "object QnDemoLabel1: TTestLabel\n",
                                      "nil",
                                      "True",
                                      "False",
                                      "99999999999",
                                      "2147483648",
                                      "1e999",
                                      "0.5",
                                      "Form1.",
                                      "\x01",
                                      "\xFF",
                                      "\xC3\xA9",
                                      "InputPin.",
                                      "Left = ",
                                      "ActiveControl = QnDemoAdd1\n",
                                      "ActiveControl = QnDemoButton3\n",
                                      "((((((((((((((((((((((((((((((((((((((((",
                                      "))))))))))))))))))))"};

TEST(FormFuzz, MutatedFormsGiveAFormOrAReadError) {
  RegisterTestClasses();
  const std::string Stored(FindFormResource("TTESTFORM"));
  TFormMutator Mutator(20240607, MutationPieces);
  int Read = 0, Failed = 0;
  for (int I = 0; I < 4000; ++I) {
    std::string Text = Mutator.Mutate(Stored);
    TTestForm* Form = New<TTestForm>();
    try {
      ReadText(Text, Form);
      ++Read;
      std::string Written = WriteText(Form);
      TTestForm* Again = New<TTestForm>();
      ReadText(Written, Again);
      EXPECT_EQ(WriteText(Again), Written) << Text;
      Free(Again);
    } catch (const EReadError&) {
      ++Failed;
    } catch (const EClassNotFound&) {
      ++Failed;
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what() << " for:\n" << Text;
    }
    Free(Form);
    ASSERT_EQ(LiveComponents, 0) << Text;
  }
  // Both outcomes occur, so the mutations reach past the first lines and into the components.
  EXPECT_GT(Read, 100);
  EXPECT_GT(Failed, 1000);
}

} // namespace
