// Stored forms that read back as they were written: each case is a form the fuzz targets broke
// (its smallest input is in tests/fuzz/regressions), written, read again and written again.
#include "PersistFormsFixture.h"

#include <gtest/gtest.h>

using namespace QnHost;
using namespace PersistTest;

namespace {

class RoundTrip : public TPersistFormsTest {
protected:
  // The form's text, which a fresh read of it writes again unchanged.
  std::string WrittenAndReadBack(TPForm* Form) {
    const std::string Written = FormText(Form);
    Drop(Form);
    EXPECT_EQ(FormText(Load(Written)), Written);
    return Written;
  }

  PinTest::TConverterTableScope Converters;
};

// How a node's input pin stores its source linked behind a notify-after pin.
std::string InputLinkedBehind(const std::string& Source, const std::string& After) {
  return "    InputPin.SourcePin = (\n      (\n        " + Source + "\n        " + After +
         "\n      )\n    )\n";
}

TEST_F(RoundTrip, ASinkAloneInItsStateLinkStoresTheTypesItsConverterWasRegisteredFor) {
  TPForm* Form = Load(R"(object Form1: TPForm
  object F: TPNode
    FloatPin.StateConverter = (
      'Lone'
      '{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}'
      '{5A0F6B10-0002-4C3E-9D5B-2A71C0DE0002}'
    )
  end
end
)");
  // The link gives the converter no input type, so the one it was registered for is stored.
  EXPECT_NE(WrittenAndReadBack(Form).find("'{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}'"),
            std::string::npos);
}

TEST_F(RoundTrip, SinksLinkedBeforeTheirSourceIsReadTakeTheOrderItStores) {
  TPForm* Form = Load(R"(object Form1: TPForm
  object A: TPNode
  end
  object B: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.S.OutputPin
  end
  object S: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.A.InputPin
    )
  end
end
)");
  // B linked through the placeholder S took over first; the stored list puts A first.
  TQnSourcePin* Source = Part(Form, "S")->OutputPin;
  ASSERT_EQ(Source->GetSinkCount(), 2);
  EXPECT_EQ(Source->GetSinkPin(0), Part(Form, "A")->InputPin);
  EXPECT_EQ(Source->GetSinkPin(1), Part(Form, "B")->InputPin);
  WrittenAndReadBack(Form);
}

// A plain list that starts empty holds placeholder entries for the positions its stored "Pins"
// names; those entries carry the links until pins take their places, and are written as stored.
const char* const WaitingList = R"(object Base: TPForm
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = Base
    Pins.Pins = (
      FormF.B.OutputPin
      State
      (
        'Shared'
        Sinks
        (
          FormF.C.InputPin
        )
      )
    )
  end
end
)";

TEST_F(RoundTrip, PositionsThatWaitForTheirPinsKeepTheirStoredLinks) {
  TPForm* Base = Load(WaitingList);
  EXPECT_EQ(Part<TPMux>(Base, "Mux")->Pins->Count(), 0);
  EXPECT_EQ(FormText(Base), WaitingList);
}

TEST_F(RoundTrip, AFailedReadGivesAWaitingPositionTheLinkItResolvedBack) {
  TPForm* Base = Load(WaitingList);
  const int Placeholders = PlaceholderCount();
  // B takes over the placeholder the list entry waits for, then the read fails.
  EXPECT_THROW(Load(R"(object FormF: TPForm
  object B: TPNode
    OutputPin.Form = FormF
    OutputPin.SinkPins = (
    )
  end
  object C: TPNode
    InputPin.Form = 7
  end
end
)"),
               EReadError);
  EXPECT_EQ(FormText(Base), WaitingList);
  EXPECT_EQ(PlaceholderCount(), Placeholders);
}

TEST_F(RoundTrip, AFailedReadGivesAWaitingSinkTheSourceItLetGoOfBack) {
  TPForm* Base = Load(WaitingList);
  const int Placeholders = PlaceholderCount();
  // X takes the sink that the list entry waits for as its own, which lets go of the entry; then
  // the read fails.
  EXPECT_THROW(Load(R"(object FormF: TPForm
  object X: TPNode
    OutputPin.Form = FormF
    OutputPin.SinkPins = (
      FormF.C.InputPin
    )
  end
  object Y: TPNode
    InputPin.Form = 7
  end
end
)"),
               EReadError);
  EXPECT_EQ(FormText(Base), WaitingList);
  EXPECT_EQ(PlaceholderCount(), Placeholders);
}

TEST_F(RoundTrip, AnotherInstanceOfAFormLeavesTheWaitingPositionsOfTheFirstAlone) {
  TPForm* First = Load(WaitingList);
  const int Placeholders = PlaceholderCount();
  // The second instance's position 0 has the name of the first's waiting entry, which stays.
  Load(R"(object Base: TPForm
  object Mux: TPMux
    Pins.Count = 0
    Pins.Pins = (
      Sinks
      (
        Base.Other.InputPin
      )
    )
  end
end
)");
  // Its own entry and the sink that entry names are new; none of the first's went.
  EXPECT_EQ(PlaceholderCount(), Placeholders + 2);
  EXPECT_EQ(FormText(First), WaitingList);
}

TEST_F(RoundTrip, AWaitingListPositionHasOneSourceAndTheNamesItsListGivesIt) {
  TPForm* Base = Load("object Base: TPForm\n  object S: TPNode\n  end\nend\n");
  // A stores the position as its sink under a display name of its own; the position's entry
  // names S of the other form as its source.
  TPForm* Form = Load(R"(object FormF: TPForm
  object A: TPNode
    OutputPin.Form = FormF
    OutputPin.SinkPins = (
      (
        FormF.Mux.Pins._Pin0
        'FormF.Mux.Pins.Pin named by the link'
      )
    )
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = FormF
    Pins.Pins = (
      Base.S.OutputPin
    )
  end
end
)");
  // The sink takes the source named last, as a loaded sink would: A lets go of it. The entry
  // has the list's name for the position, whichever stored text named it first.
  const std::string BaseText = R"(object Base: TPForm
  object S: TPNode
    OutputPin.Form = Base
    OutputPin.SinkPins = (
      FormF.Mux.Pins._Pin0
    )
  end
end
)";
  EXPECT_EQ(FormText(Base), BaseText);
  EXPECT_EQ(WrittenAndReadBack(Form), R"(object FormF: TPForm
  object A: TPNode
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = FormF
    Pins.Pins = (
      Base.S.OutputPin
    )
  end
end
)");
  EXPECT_EQ(FormText(Base), BaseText);
}

TEST_F(RoundTrip, AStoredLinkOfASecondInstanceNamesItsOwnListsEntry) {
  TPForm* First = Load(WaitingList);
  // The second instance links its list's position 0, named as the first one's waiting entry.
  TPForm* Second = Load(R"(object Base: TPForm
  object A: TPNode
    OutputPin.Form = Base
    OutputPin.SinkPins = (
      Base.Mux.Pins._Pin0
    )
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = Base
    Pins.Pins = (
      Base.A.OutputPin
    )
  end
end
)");
  EXPECT_EQ(Part(Second, "A")->OutputPin->GetSinkCount(), 1);
  WrittenAndReadBack(Second);
  EXPECT_EQ(FormText(First), WaitingList);
}

TEST_F(RoundTrip, ASinkLinkedAgainBehindAnotherPinKeepsItsWaitingSource) {
  // The source is read twice, each time behind another pin, and no form has it yet: linking it
  // again must not free its placeholder on the way, and the link stored is the last one read.
  TPForm* Form = Load(R"(object FormF: TPForm
  object B: TPNode
    InputPin.Form = FormF
    InputPin.SourcePin = (
      (
        Later.S.OutputPin
        Later.A.InputPin
      )
    )
    InputPin.SourcePin = (
      (
        Later.S.OutputPin
        Later.C.InputPin
      )
    )
  end
end
)");
  TQnBasicPin* Source = Part(Form, "B")->InputPin->GetSourcePin();
  ASSERT_NE(Source, nullptr);
  EXPECT_EQ(Source->GetFullIdentName(true), "Later.S.OutputPin");
  EXPECT_NE(
      WrittenAndReadBack(Form).find(InputLinkedBehind("Later.S.OutputPin", "Later.C.InputPin")),
      std::string::npos);
}

TEST_F(RoundTrip, ASinkOfAWaitingPositionStoresTheNotifyAfterPinOfItsLink) {
  // The position's entry links B behind a pin no form has; B, read first on the way back, must
  // store that pin too, or its plain link comes first and the entry's one finds it made.
  TPForm* Form = Load(R"(object FormF: TPForm
  object B: TPNode
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = FormF
    Pins.Pins = (
      Sinks
      (
        (
          FormF.B.InputPin
          Later.A.InputPin
        )
      )
    )
  end
end
)");
  EXPECT_NE(
      WrittenAndReadBack(Form).find(InputLinkedBehind("FormF.Mux.Pins._Pin0", "Later.A.InputPin")),
      std::string::npos);
}

TEST_F(RoundTrip, AWaitingPositionKeepsNoLinkThatThePinOfItsNameRefused) {
  // The position names its source before the pin of that name is read, and that pin is a sink:
  // the link is refused when the pin takes its placeholder's place, and the position keeps no
  // record of it (it stored the sink as its source, which no read accepts).
  TPForm* Form = Load(R"(object FormF: TPForm
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = FormF
    Pins.Pins = (
      FormF.B.InputPin
    )
  end
  object B: TPNode
    InputPin.Form = FormF
    InputPin.State = 'FormFLink1'
  end
end
)");
  EXPECT_EQ(WrittenAndReadBack(Form).find("Pins.Pins"), std::string::npos);
}

// A pin stores a waiting position as its sink (or its source) before the position's own entry
// says it is a source (or a sink): the entry wins, and the links that two sources or two sinks
// would make are refused, as between real pins.
struct TKindCase {
  const char* Stored;
  const char* Written;
  std::vector<std::string> Refusals; // pin: reason
};

const TKindCase KindCases[] = {
    {R"(object SourceEntry: TPForm
  object B: TPNode
    OutputPin.Form = SourceEntry
    OutputPin.SinkPins = (
      SourceEntry.Mux.Pins._Pin0
    )
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = SourceEntry
    Pins.Pins = (
      Sinks
      (
        SourceEntry.B.OutputPin
        SourceEntry.L.InputPin
      )
    )
  end
  object L: TPNode
  end
end
)",
     R"(object SourceEntry: TPForm
  object B: TPNode
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = SourceEntry
    Pins.Pins = (
      Sinks
      (
        SourceEntry.L.InputPin
      )
    )
  end
  object L: TPNode
  end
end
)",
     {"SourceEntry.B.OutputPin: SourceEntry.B.OutputPin is a source pin and "
      "SourceEntry.Mux.Pins._Pin0 a placeholder of a source pin; a source pin links to a sink "
      "pin, a state pin or a placeholder of one",
      "SourceEntry.Mux.Pins._Pin0: SourceEntry.Mux.Pins._Pin0 is a placeholder of a source pin "
      "and SourceEntry.B.OutputPin a source pin; a source pin links to a sink pin, a state pin or "
      "a placeholder of one"}},
    {R"(object SinkEntry: TPForm
  object L: TPNode
    InputPin.Form = SinkEntry
    InputPin.SourcePin = SinkEntry.Mux.Pins._Pin0
  end
  object S: TPNode
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = SinkEntry
    Pins.Pins = (
      SinkEntry.S.OutputPin
    )
  end
end
)",
     R"(object SinkEntry: TPForm
  object L: TPNode
  end
  object S: TPNode
    OutputPin.Form = SinkEntry
    OutputPin.SinkPins = (
      SinkEntry.Mux.Pins._Pin0
    )
  end
  object Mux: TPMux
    Pins.Count = 0
    Pins.Form = SinkEntry
    Pins.Pins = (
      SinkEntry.S.OutputPin
    )
  end
end
)",
     {"SinkEntry.L.InputPin: SinkEntry.L.InputPin is a sink pin and SinkEntry.Mux.Pins._Pin0 a "
      "placeholder of a sink pin; a sink pin links to a source pin, a state pin or a placeholder "
      "of one"}},
};

TEST_F(RoundTrip, AWaitingPositionIsOfTheKindItsEntryGivesAndRefusesPinsOfThatKind) {
  for (const TKindCase& Case : KindCases) {
    TPForm* Form = Load(Case.Stored);
    std::vector<std::string> Refusals;
    for (const TQnStoredLinkIssue& Issue : QnLoadReport())
      if (Issue.Form == Form->Name() && Issue.Refused)
        Refusals.push_back(Issue.PinName + ": " + Issue.Reason.Text);
    EXPECT_EQ(Refusals, Case.Refusals) << Form->Name();
    EXPECT_EQ(WrittenAndReadBack(Form), Case.Written);
  }
}

TEST_F(RoundTrip, AFormWithoutANameStoresNoFormNameAndReadsNoLinks) {
  // A list always stores its links' form name, except for a root with no name to store.
  TPForm* Unnamed = Load("object TPForm\n  object Mux: TPMux\n  end\nend\n");
  EXPECT_EQ(WrittenAndReadBack(Unnamed),
            "object TPForm\n  object Mux: TPMux\n    Pins.Count = 0\n  end\nend\n");
  // Its pins' names could not be written, so no stored link reaches them.
  try {
    Load("object TPForm\n  object A: TPNode\n    OutputPin.SinkPins = (\n      Base.B.InputPin\n"
         "    )\n  end\nend\n");
    ADD_FAILURE() << "no error";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(),
              "Line 3, column 5: the pin .A.OutputPin cannot keep stored links: its form or its "
              "component has no name; give them names first (property A.OutputPin.SinkPins)");
  }
}

} // namespace
