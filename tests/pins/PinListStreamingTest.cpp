/*
 * Loads forms from text, checks the pins and links that come out, and writes forms back to compare
 * the text. One kind of list makes its own pins from a stored count or from the stored entries.
 * The other is a plain list that gets its pins from code, so links to its positions wait in
 * placeholders until pins are added. The two form constants serve as input and as the basis of the
 * expected output, so their layout has to match what the writer produces.
 */
#include "PersistFormsFixture.h"

#include "pins/persist/internal/QnUnloadedPin.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PersistTest;

namespace {

class PinListStreaming : public TPersistFormsTest {
protected:
};

// Compared with the written text as a whole, so line order and indentation count. The buttons name
// the adder's pins before the adder itself appears. A list position is stored with two names, such
// as _Pin0 and 'Pin [0]'. A nested entry that pairs a pin with a second one gives the order of
// notification: the adder's pin 1 is notified after the label's pin.
const char* const AdderForm = R"(object Form1: TPForm
  object Button1: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      (
        Form1.Adder.InputPins._Pin0
        'Form1.Adder.InputPins.Pin [0]'
      )
    )
  end
  object Button2: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.Label.InputPin
      (
        Form1.Adder.InputPins._Pin1
        Form1.Label.InputPin
        'Form1.Adder.InputPins.Pin [1]'
      )
    )
  end
  object Adder: TPAdder
    InputPins.Count = 3
    InputPins.Form = Form1
    InputPins.Pins = (
      Form1.Button1.OutputPin
      (
        (
          Form1.Button2.OutputPin
          Form1.Label.InputPin
        )
      )
      nil
    )
  end
  object Label: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.Button2.OutputPin
  end
end
)";

TEST_F(PinListStreaming, AnOwnerHasItsPinsFromCountBeforeTheirLinksAndWritesEveryPosition) {
  TPForm* Form = Load(AdderForm);
  EXPECT_EQ(FormText(Form), AdderForm);
  EXPECT_EQ(PlaceholderCount(), 0);
  TQnPinListOwner* Inputs = Part<TPAdder>(Form, "Adder")->InputPins;
  ASSERT_EQ(Inputs->Count(), 3);
  // Position 1 has the nested entry of InputPins.Pins, with Button2 as its source and the label's
  // pin as the one notified before it.
  auto* Second = static_cast<PinTest::TIntSink*>(Inputs->GetPin(1));
  PinTest::TTestSource* Button2 = Part(Form, "Button2")->OutputPin;
  EXPECT_EQ(Second->GetSourcePin(), Button2);
  EXPECT_EQ(Button2->GetNotifyAfterPin(Second), Part(Form, "Label")->InputPin);
  // Sending a value shows that the restored link carries data and is not just a matching name.
  Button2->Send(8);
  EXPECT_EQ(Second->LastValue, 8);
}

TEST_F(PinListStreaming, AnOwnerMakesPinsForMoreEntriesUpToItsLimitAndIgnoresTheRest) {
  // No count is stored here, so the seven entries alone decide how many pins are made. Entries 1,
  // 4, 5 and 6 name B's output, and its sink count of 2 shows that only positions 1 and 4 were
  // linked.
  TPForm* Form = Load(R"(object Form1: TPForm
  object B: TPNode
  end
  object Adder: TPAdder
    InputPins.Pins = (
      nil
      Form1.B.OutputPin
      nil
      nil
      Form1.B.OutputPin
      Form1.B.OutputPin
      Form1.B.OutputPin
    )
    InputPins.PinsOwner = True
  end
end
)");
  TQnPinListOwner* Inputs = Part<TPAdder>(Form, "Adder")->InputPins;
  EXPECT_EQ(Inputs->Count(), TPAdder::MaxInputs);
  EXPECT_EQ(Part(Form, "B")->OutputPin->GetSinkCount(), 2);
  EXPECT_EQ(static_cast<TQnSinkPin*>(Inputs->GetPin(4))->GetSourcePin(),
            Part(Form, "B")->OutputPin);
  // The property takes True or False, so a number in its place makes loading raise.
  EXPECT_THROW(
      LoadForm("object Form1: TPForm\n  object Adder: TPAdder\n    InputPins.PinsOwner = 5\n"
               "  end\nend\n"),
      EReadError);
}

// The count is 0 although links are stored for two positions. Position 0 is a sink fed by B.
// Position 1 is a source with a dispatcher S that feeds D and then E, and D and E name that
// position from their side as well.
const char* const MuxForm = R"(object Form1: TPForm
  object B: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      (
        Form1.Mux.Pins._Pin0
        'Form1.Mux.Pins.Pin [0]'
      )
    )
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = Form1
    Pins.Pins = (
      Form1.B.OutputPin
      State
      (
        'S'
        Sinks
        (
          Form1.D.InputPin
          (
            Form1.E.InputPin
            Form1.D.InputPin
          )
        )
      )
    )
  end
  object D: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = (
      Form1.Mux.Pins._Pin1
      'Form1.Mux.Pins.Pin [1]'
    )
  end
  object E: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = (
      (
        (
          Form1.Mux.Pins._Pin1
          'Form1.Mux.Pins.Pin [1]'
        )
        Form1.D.InputPin
      )
    )
  end
end
)";

TEST_F(PinListStreaming, PositionsBeyondAPlainListWaitAsPlaceholdersForThePinsAddedLater) {
  TPForm* Form = Load(MuxForm);
  TPMux* Mux = Part<TPMux>(Form, "Mux");
  EXPECT_EQ(Mux->Pins->Count(), 0);
  // Count leaves the two placeholders out, yet GetPin(0) still reaches the first of them.
  ASSERT_EQ(PlaceholderCount(), 2);
  EXPECT_EQ(Mux->Pins->GetPin(0)->GetFullIdentName(true), "Form1.Mux.Pins._Pin0");
  EXPECT_EQ(Part(Form, "B")->OutputPin->GetSinkPin(0), Mux->Pins->GetPin(0));

  // Each pin added takes the first placeholder's place and its links.
  auto* Sink = New<PinTest::TIntSink>(Mux);
  // The order of the two Add calls matters: the sink has to take position 0, which B feeds, and
  // the source position 1, which feeds D and E.
  Mux->Pins->Add(Sink);
  auto* Source =
      New<PinTest::TTestSource>(Mux, std::initializer_list<TGUID>{PinTest::IIntStream::IID});
  Mux->Pins->Add(Source);
  EXPECT_EQ(PlaceholderCount(), 0);
  EXPECT_EQ(Sink->GetSourcePin(), Part(Form, "B")->OutputPin);
  ASSERT_NE(Source->GetConnectedDispatcher(0), nullptr);
  EXPECT_EQ(Source->GetConnectedDispatcher(0)->Name(), "S");
  ASSERT_EQ(Source->GetSinkCount(), 2);
  EXPECT_EQ(Source->GetNotifyAfterPin(Part(Form, "E")->InputPin), Part(Form, "D")->InputPin);
  std::string Stored = MuxForm;
  // Once the real pins have taken over the links, only the count differs from the loaded text. The
  // 14 is the length of the text being replaced.
  Stored.replace(Stored.find("Pins.Count = 0"), 14, "Pins.Count = 2");
  EXPECT_EQ(FormText(Form), Stored);
}

TEST_F(PinListStreaming, APlainListWithoutLinksStoresItsFormAlone) {
  auto* Form = New<TPForm>();
  Forms.push_back(Form);
  Form->SetName("Form1");
  auto* Mux = New<TPMux>(Form);
  Mux->SetName("Mux");
  Mux->Pins->Add(New<PinTest::TIntSink>(Mux));
  EXPECT_EQ(FormText(Form), "object Form1: TPForm\n  object Mux: TPMux\n    Pins.Count = 1\n"
                            "    Pins.Form = Form1\n  end\nend\n");
  // Out of the list, a placeholder nobody needs goes.
  Mux->Pins->Add(New<TQnUnloadedPin>(Form, ptSink, "Form1.Mux.Pins._Pin1", "Form1.Mux.Pins._Pin1",
                                     "Form1.Mux.Pins._Pin1"));
  EXPECT_EQ(PlaceholderCount(), 1);
  Mux->Pins->Clear();
  EXPECT_EQ(PlaceholderCount(), 0);
}

} // namespace
