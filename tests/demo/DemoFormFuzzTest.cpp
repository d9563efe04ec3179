// Thousands of deterministic mutations of the program's own stored form: each reads into a form
// or gives one read error, never a crash, a hang, a leak or another exception, and a refused
// read leaves no pin, placeholder or state link behind.
#include "demo/Unit1.h"
#include "host/classes/FormResources.h"
#include "host/classes/Reader.h"
#include "tests/support/FormMutator.h"
#include "tests/support/LiveObjects.h"

#include <gtest/gtest.h>

using namespace QnHost;

namespace {

// A TForm1 that does not read its stored form when made, so that each case reads its own text.
class TFuzzForm1 : public TForm1 {
  QN_CLASS(TFuzzForm1)
public:
  using TForm1::TForm1;
};
QN_DEFINE_CLASS(TFuzzForm1, TForm1);

const char* const MutationPieces[] = {"(",
                                      ")",
                                      "'x'",
                                      "nil",
                                      "True",
                                      "State",
                                      "Sinks",
                                      "7",
                                      "-2147483649",
                                      "[a]",
                                      "Form1.",
                                      "Form2.",
                                      "Form1.QnDemoButton1.OutputPin",
                                      "Form1.QnDemoLabel4.InputPin",
                                      "Form1.QnDemoAdd1.InputPins._Pin7",
                                      "'Form1.QnDemoAdd1.InputPins.Pin [0]'",
                                      "'Form1Link1'",
                                      "'Form1Link2'",
                                      "Form",
                                      "SinkPins",
                                      "SourcePin",
                                      "StateConverter",
                                      "Count",
                                      "object QnDemoAdd1: TQnDemoAdd\n",
                                      "object QnDemoLabel9: TQnDemoLabel\n",
                                      "end\n",
                                      "\n",
                                      " = "};

TEST(DemoFormFuzz, MutatedDemoFormsGiveAFormOrOneReadErrorAndLeaveNothingWhenRefused) {
  const std::string Stored(FindFormResource("TFORM1"));
  TFormMutator Mutator(20261222, MutationPieces);
  int Read = 0, Refused = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    const std::string Text = Mutator.Mutate(Stored);
    const TLiveCounts Before = LiveCounts();
    TFuzzForm1* Form = New<TFuzzForm1>(nullptr);
    try {
      TReader(Text).ReadRootComponent(Form);
      ++Read;
      Free(Form);
      continue;
    } catch (const EReadError&) {
    } catch (const EClassNotFound&) {
    } catch (const std::exception& E) {
      ADD_FAILURE() << "unexpected " << E.what() << " for\n" << Text;
    }
    ++Refused;
    EXPECT_EQ(Form->ComponentCount(), 0) << Text;
    Free(Form);
    ASSERT_EQ(LiveCounts(), Before) << Text;
  }
  // Both outcomes are common, so both paths were tried many times.
  EXPECT_GT(Read, 100);
  EXPECT_GT(Refused, 1000);
}

} // namespace
