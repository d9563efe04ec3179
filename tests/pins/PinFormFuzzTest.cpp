// Thousands of deterministic mutations of a stored form full of links, some of them to a form
// loaded before it: each read gives a form or one read error, never a crash, a hang, a leak or
// another exception; a failed read leaves no pin, placeholder or state link of its own and every
// link of the form loaded before as it was.
#include "PersistTestTypes.h"

#include "tests/support/FormMutator.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PersistTest;

namespace {

const char* const Loaded = R"(object Base: TPForm
  object Wait: TPNode
    InputPin.Form = Base
    InputPin.SourcePin = FormF.Src.OutputPin
  end
  object Own: TPNode
    OutputPin.Form = Base
    OutputPin.SinkPins = (
      Base.Keep.InputPin
      (
        FormF.Adder.InputPins._Pin0
        'FormF.Adder.InputPins.Pin [0]'
      )
    )
  end
  object Keep: TPNode
    InputPin.Form = Base
    InputPin.SourcePin = Base.Own.OutputPin
    StatePin.Form = Base
    StatePin.State = 'Shared'
  end
end
)";

const char* const Subject = R"(object FormF: TPForm
  object Src: TPNode
    OutputPin.Form = FormF
    OutputPin.State = (
      'Shared'
      Base.Keep.StatePin
    )
    OutputPin.SinkPins = (
      FormF.Dst.InputPin
      (
        FormF.Adder.InputPins._Pin1
        FormF.Dst.InputPin
        'FormF.Adder.InputPins.Pin [1]'
      )
      Base.Wait.InputPin
      (
        Base.Keep.InputPin
        Base.Wait.InputPin
      )
      (
        FormF.Dst.FloatPin
        FormF.Dst.FloatPin
      )
    )
    StatePin.Form = FormF
    StatePin.State = 'Loop'
  end
  object Dst: TPNode
    InputPin.Form = FormF
    InputPin.SourcePin = (
      (
        FormF.Src.OutputPin
        FormF.Dst.InputPin
      )
    )
    FloatPin.StateConverter = (
      'Conv'
      '{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}'
      '{5A0F6B10-0002-4C3E-9D5B-2A71C0DE0002}'
    )
    StatePin.Form = FormF
    StatePin.State = 'Conv'
  end
  object Adder: TPAdder
    OutputPin.Form = FormF
    OutputPin.SinkPins = (
      (
        FormF.Mux.Pins._Pin0
        'FormF.Mux.Pins.Pin [0]'
      )
    )
    InputPins.Count = 3
    InputPins.Form = FormF
    InputPins.Pins = (
      Base.Own.OutputPin
      (
        (
          FormF.Src.OutputPin
          FormF.Dst.InputPin
        )
      )
      State
      (
        'Loop'
      )
    )
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = FormF
    Pins.Pins = (
      FormF.Adder.OutputPin
      State
      (
        'Shared'
        Sinks
        (
          FormF.Src.InputPin
          (
            Base.Wait.FloatPin
            FormF.Src.InputPin
            'Base.Wait.FloatPin'
          )
        )
      )
    )
  end
end
)";

// Pieces of the value grammar and names of pins, forms and links that exist or not.
const char* const MutationPieces[] = {"(",
                                      ")",
                                      "( )",
                                      "'x'",
                                      "''",
                                      "nil",
                                      "State",
                                      "Sinks",
                                      "True",
                                      "7",
                                      "[a]",
                                      "FormF.",
                                      "Base.",
                                      "FormF.Src.OutputPin",
                                      "Base.Keep.InputPin",
                                      "FormF.Adder.InputPins._Pin9",
                                      "FormF.Mux.Pins._Pin4",
                                      "'Shared'",
                                      "'Loop'",
                                      "'{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0002}'",
                                      "Form",
                                      "SinkPins",
                                      "SourcePin",
                                      "StateConverter",
                                      "PinsOwner",
                                      "Count",
                                      "\n",
                                      " = "};

TEST(PinFormFuzz, MutatedFormsWithLinksGiveAFormOrOneReadErrorAndFailedReadsUndoThemselves) {
  RegisterPersistClasses();
  PinTest::TConverterTableScope Converters;
  TPForm* Base = LoadForm(Loaded);
  {
    // The form as stored reads, and links the form loaded before.
    TPForm* Whole = LoadForm(Subject);
    EXPECT_EQ(Part(Base, "Wait")->InputPin->GetSourcePin(), Part(Whole, "Src")->OutputPin);
    // The two positions of the mux wait for its pins.
    EXPECT_EQ(PlaceholderCount(), 2);
    Free(Whole);
    Free(Base);
    FreePlaceholders();
    ASSERT_EQ(StateLinkCount(), 0);
    Base = LoadForm(Loaded);
  }
  const int BasePins = RegisteredPinCount();
  TFormMutator Mutator(20240601, MutationPieces);
  int Read = 0;
  int Refused = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    const std::string Text = Mutator.Mutate(Subject);
    const std::string Before = FormText(Base);
    const int Placeholders = PlaceholderCount();
    const int Links = StateLinkCount();
    try {
      TPForm* Form = LoadForm(Text);
      ++Read;
      FormText(Form);
      Free(Form);
      // Whatever the form linked goes with it; the form loaded before starts afresh.
      Free(Base);
      FreePlaceholders();
      ASSERT_EQ(StateLinkCount(), 0) << Text;
      ASSERT_EQ(RegisteredPinCount(), 0) << Text;
      Base = LoadForm(Loaded);
      ASSERT_EQ(RegisteredPinCount(), BasePins);
      continue;
    } catch (const EReadError&) {
    } catch (const EClassNotFound&) {
    } catch (const std::exception& E) {
      FAIL() << "unexpected " << E.what() << " for\n" << Text;
    }
    ++Refused;
    ASSERT_EQ(FormText(Base), Before) << Text;
    ASSERT_EQ(RegisteredPinCount(), BasePins) << Text;
    ASSERT_EQ(PlaceholderCount(), Placeholders) << Text;
    ASSERT_EQ(StateLinkCount(), Links) << Text;
  }
  // Both outcomes are common, so that both paths were tried many times.
  EXPECT_GT(Read, 100);
  EXPECT_GT(Refused, 1000);
  Free(Base);
  FreePlaceholders();
}

} // namespace
