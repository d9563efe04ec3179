/*
 * Checks how pins and their links are written to form text and read back. Tests build forms in
 * code or load them from text, compare the written text exactly, and then send values to see that
 * the links work. A link end whose form is not loaded yet is held by a placeholder pin, so the
 * counts of placeholders and state links show whether a read has settled everything or left
 * something behind. Later tests cover renamed forms, links across forms, malformed properties and
 * reads that fail halfway.
 */
#include "PersistFormsFixture.h"

#include "pins/persist/internal/QnUnloadedPin.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PersistTest;

namespace {

class PinStreaming : public TPersistFormsTest {
protected:
  TPForm* NewForm(const std::string& Name) {
    Forms.push_back(New<TPForm>());
    Forms.back()->SetName(Name);
    return Forms.back();
  }
  static TPNode* Node(TPForm* Form, const std::string& Name) {
    auto* Made = New<TPNode>(Form);
    Made->SetName(Name);
    return Made;
  }
  using TPersistFormsTest::Load;
  // Being an overload of the base's Load, it would hide that one without the using declaration
  // above. A read that throws enters nothing in Forms.
  TPForm* Load(std::string_view Text, const std::string& Name) {
    Forms.push_back(LoadFormAs(Text, Name));
    return Forms.back();
  }

  // The int to float link and the StateConverter property need registered converters. As a member,
  // the scope registers them anew for each test and clears the tables afterwards.
  PinTest::TConverterTableScope Converters;
};

// Quiet has no links and so writes no properties. A state link that stays within the form is
// written as its quoted name alone. F's StateConverter holds the link's key, the source type and
// the target type; G repeats the key 'Form1Link1' as its state, and that shared key brings the two
// together again on reading.
const char* const EveryKindOfPin = R"(object Form1: TPForm
  object Quiet: TPNode
  end
  object B: TPNode
    OutputPin.Form = Form1
    OutputPin.State = 'L'
    OutputPin.SinkPins = (
      Form1.D.InputPin
      Form1.E.InputPin
    )
  end
  object C: TPNode
    StatePin.Form = Form1
    StatePin.State = 'L'
  end
  object D: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.B.OutputPin
  end
  object E: TPNode
    InputPin.Form = Form1
    InputPin.State = 'L2'
  end
  object F: TPNode
    FloatPin.StateConverter = (
      'Form1Link1'
      '{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}'
      '{5A0F6B10-0002-4C3E-9D5B-2A71C0DE0002}'
    )
  end
  object G: TPNode
    StatePin.Form = Form1
    StatePin.State = 'Form1Link1'
  end
end
)";

TEST_F(PinStreaming, EachPinWritesWhatItsLinksNeedInOrderAndReadsItBack) {
  TPForm* Form = NewForm("Form1");
  for (const char* Name : {"Quiet", "B", "C", "D", "E", "F", "G"})
    Node(Form, Name);
  Part(Form, "B")->OutputPin->JoinStateByName("L");
  Part(Form, "C")->StatePin->JoinStateByName("L");
  Part(Form, "B")->OutputPin->Connect(Part(Form, "D")->InputPin);
  // A sink in a state link writes only the link, even beside a source.
  Part(Form, "B")->OutputPin->Connect(Part(Form, "E")->InputPin);
  Part(Form, "E")->InputPin->JoinStateByName("L2");
  // The integer state pin reaches the float sink through a converter of a new link.
  ASSERT_TRUE(Part(Form, "G")->StatePin->Connect(Part(Form, "F")->FloatPin));
  EXPECT_EQ(FormText(Form), EveryKindOfPin);
  Drop(Form);
  // With the built form gone no state link may be left, so the links checked below can only come
  // from the text.
  EXPECT_EQ(StateLinkCount(), 0);

  TPForm* Loaded = Load(EveryKindOfPin);
  EXPECT_EQ(FormText(Loaded), EveryKindOfPin);
  EXPECT_EQ(PlaceholderCount(), 0);
  TPNode* B = Part(Loaded, "B");
  ASSERT_EQ(B->OutputPin->GetSinkCount(), 2);
  // E's own text names just the state link L2. Its source comes back from B's sink list alone.
  EXPECT_EQ(Part(Loaded, "E")->InputPin->GetSourcePin(), B->OutputPin);
  // One send reaches D over the direct link and C over the state link L that B and C share.
  B->OutputPin->Send(6);
  EXPECT_EQ(Part(Loaded, "D")->InputPin->LastValue, 6);
  EXPECT_EQ(Part(Loaded, "C")->StatePin->Value, 6);
  // The integer 4 arrives at F's float sink through the converter link that was rebuilt from the
  // key.
  Part(Loaded, "G")->StatePin->SetValue(4);
  EXPECT_EQ(Part(Loaded, "F")->FloatPin->LastValue, 4);
}

// A bracketed pair within SinkPins is a sink followed by the sink it is served after: (E, D) means
// E after D. In a sink's SourcePin the pair is the source and that same after pin, so both ends of
// the link carry the order.
TEST_F(PinStreaming, AfterPinsAreWrittenInTheirFormsAndApplied) {
  const char* const Text = R"(object Form1: TPForm
  object B: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.D.InputPin
      (
        Form1.E.InputPin
        Form1.D.InputPin
      )
    )
  end
  object D: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.B.OutputPin
  end
  object E: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = (
      (
        Form1.B.OutputPin
        Form1.D.InputPin
      )
    )
  end
end
)";
  TPForm* Form = Load(Text);
  EXPECT_EQ(FormText(Form), Text);
  TPNode* E = Part(Form, "E");
  EXPECT_EQ(Part(Form, "B")->OutputPin->GetNotifyAfterPin(E->InputPin), Part(Form, "D")->InputPin);
  EXPECT_EQ(PlaceholderCount(), 0);
}

// D is to be served after E and E after D, so no order can satisfy both. Sending must still come
// to an end and reach both sinks; the second value shows that the first send did not leave them
// blocked.
TEST_F(PinStreaming, ALoopOfAfterPinsIsReadAndServedWithoutEnd) {
  const char* const Text = R"(object Form1: TPForm
  object B: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      (
        Form1.D.InputPin
        Form1.E.InputPin
      )
      (
        Form1.E.InputPin
        Form1.D.InputPin
      )
    )
  end
  object D: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = (
      (
        Form1.B.OutputPin
        Form1.E.InputPin
      )
    )
  end
  object E: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = (
      (
        Form1.B.OutputPin
        Form1.D.InputPin
      )
    )
  end
end
)";
  TPForm* Form = Load(Text);
  EXPECT_EQ(PlaceholderCount(), 0);
  Part(Form, "B")->OutputPin->Send(5);
  Part(Form, "B")->OutputPin->Send(6);
  EXPECT_EQ(Part(Form, "D")->InputPin->LastValue, 6);
  EXPECT_EQ(Part(Form, "E")->InputPin->LastValue, 6);
  EXPECT_EQ(FormText(Form), Text);
}

TEST_F(PinStreaming, ACrossFormStateLinkIsWrittenLongShortLongAndTheSameOnTheNextSave) {
  TPForm* First = NewForm("Form1");
  TPForm* Second = NewForm("Form2");
  // All three pins join one link named X across two forms. In each form the first member written
  // also lists the members of other forms, and later ones give only the name: P1 lists Q, P2 is
  // short, and Q lists both P1 and P2.
  for (TPNode* Member : {Node(First, "P1"), Node(First, "P2"), Node(Second, "Q")})
    Member->StatePin->JoinStateByName("X");
  const std::string FirstText = R"(object Form1: TPForm
  object P1: TPNode
    StatePin.Form = Form1
    StatePin.State = (
      'X'
      Form2.Q.StatePin
    )
  end
  object P2: TPNode
    StatePin.Form = Form1
    StatePin.State = 'X'
  end
end
)";
  const std::string SecondText = R"(object Form2: TPForm
  object Q: TPNode
    StatePin.Form = Form2
    StatePin.State = (
      'X'
      Form1.P1.StatePin
      Form1.P2.StatePin
    )
  end
end
)";
  EXPECT_EQ(FormText(First), FirstText);
  EXPECT_EQ(FormText(Second), SecondText);
  // Saving again in turn shows that writing one form does not alter what either form writes next.
  EXPECT_EQ(FormText(First), FirstText);
  EXPECT_EQ(FormText(Second), SecondText);

  Drop(First);
  Drop(Second);
  // Read in the opposite order to the saves, so Form2 names pins of Form1 before that form exists.
  TPForm* Loaded2 = Load(SecondText);
  TPForm* Loaded1 = Load(FirstText);
  TQnStateDispatcher* Link = Part(Loaded2, "Q")->StatePin->GetConnectedDispatcher(0);
  ASSERT_NE(Link, nullptr);
  // Q, P1 and P2 once each, although the link's members are named from both forms.
  EXPECT_EQ(Link->GetPinCount(), 3);
  EXPECT_TRUE(Link->IsConnectedTo(Part(Loaded1, "P2")->StatePin));
}

// Form12 is here because its name begins with the letters of Form1 without being that form.
const char* const RenamedForm = R"(object Form1: TPForm
  object B: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.D.InputPin
    )
  end
  object D: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.B.OutputPin
    FloatPin.Form = Form1
    FloatPin.SourcePin = Form12.Z.OutputPin
  end
end
)";

TEST_F(PinStreaming, AFormStoredAsForm1LinksItsOwnPinsUnderAnyRootName) {
  TPForm* Original = Load(RenamedForm);
  // The original stays loaded under its own name, so a path in the copy that was not adapted would
  // find the original's pins and link to them instead.
  TPForm* Copy = Load(RenamedForm, "Form9");
  EXPECT_EQ(Part(Original, "D")->InputPin->GetSourcePin(), Part(Original, "B")->OutputPin);
  EXPECT_EQ(Part(Copy, "D")->InputPin->GetSourcePin(), Part(Copy, "B")->OutputPin);
  EXPECT_EQ(Part(Copy, "B")->OutputPin->GetSinkCount(), 1);
  // A name that only begins with the stored form's name is another form's.
  TQnBasicPin* Remote = Part(Copy, "D")->FloatPin->GetSourcePin();
  ASSERT_NE(ObjectAs<TQnUnloadedPin>(Remote), nullptr);
  EXPECT_EQ(Remote->GetFullIdentName(true), "Form12.Z.OutputPin");
  // The expected text is the stored one with its own form name exchanged. Searching for "Form1."
  // with the dot leaves "Form12.Z" alone, and each loop ends because the replacement does not
  // contain the text searched for. The last step exchanges the 13 characters of "object Form1:" at
  // the start.
  std::string Expected = RenamedForm;
  for (std::size_t At; (At = Expected.find("Form1.")) != std::string::npos;)
    Expected.replace(At, 6, "Form9.");
  for (std::size_t At; (At = Expected.find("= Form1\n")) != std::string::npos;)
    Expected.replace(At, 8, "= Form9\n");
  Expected.replace(0, 13, "object Form9:");
  EXPECT_EQ(FormText(Copy), Expected);
}

TEST_F(PinStreaming, ALinkEndsMadeWhicheverEndIsReadFirstAlsoAcrossForms) {
  // The button stands between its sinks: Label names a source that has not been read yet, Late
  // names one that has, and Far belongs to a form that is not loaded at all.
  const char* const SinkFirst = R"(object Form1: TPForm
  object Label: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.Button.OutputPin
  end
  object Button: TPNode
    OutputPin.Form = Form1
    OutputPin.SinkPins = (
      Form1.Label.InputPin
      Form1.Late.InputPin
      Form2.Far.InputPin
    )
  end
  object Late: TPNode
    InputPin.Form = Form1
    InputPin.SourcePin = Form1.Button.OutputPin
  end
end
)";
  const char* const OtherForm = R"(object Form2: TPForm
  object Far: TPNode
    InputPin.Form = Form2
    InputPin.SourcePin = Form1.Button.OutputPin
  end
end
)";
  TPForm* Form = Load(SinkFirst);
  TPNode* Button = Part(Form, "Button");
  EXPECT_EQ(Part(Form, "Label")->InputPin->GetSourcePin(), Button->OutputPin);
  EXPECT_EQ(Part(Form, "Late")->InputPin->GetSourcePin(), Button->OutputPin);
  // What waits for the other form keeps its place among the sinks.
  EXPECT_EQ(PlaceholderCount(), 1);
  // The text still lists Far as the third sink, so saving while the other form is absent does not
  // lose the link.
  EXPECT_EQ(FormText(Form), SinkFirst);

  TPForm* Form2 = Load(OtherForm);
  EXPECT_EQ(PlaceholderCount(), 0);
  // Three sinks and not four: the real Far takes the placeholder's place, even though both forms
  // describe the link.
  ASSERT_EQ(Button->OutputPin->GetSinkCount(), 3);
  Button->OutputPin->Send(2);
  EXPECT_EQ(Part(Form2, "Far")->InputPin->LastValue, 2);
  EXPECT_EQ(FormText(Form), SinkFirst);
}

TEST_F(PinStreaming, MalformedConnectionPropertiesAreReadErrorsNamingLineColumnAndProperty) {
  struct TCase {
    const char* Property;
    const char* Message;
  };
  // The first case asks for a conversion in the opposite direction to the one the form text above
  // uses; a converter registered one way does not serve the other. The State case fails on its
  // third string, as a member may carry two.
  const TCase Cases[] = {
      {"FloatPin.StateConverter = ( 'K' '{5A0F6B10-0002-4C3E-9D5B-2A71C0DE0002}' "
       "'{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}' )",
       "no format converter is registered from {5A0F6B10-0002-4C3E-9D5B-2A71C0DE0002} to "
       "{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}"},
      {"FloatPin.StateConverter = ( 'K' 'int' 'float' )", "'int' is not a valid GUID value"},
      {"OutputPin.SinkPins = 'Form1.B.InputPin'", "'(' expected but string found"},
      {"OutputPin.SinkPins = ( ( ) )", "identifier expected but ')' found"},
      {"InputPin.SourcePin = ( Form1.B.OutputPin )", "string expected but ')' found"},
      {"StatePin.State = ( 'L' ( Form1.A.StatePin Form1.B 'x' 'y' 'z' ) )",
       "')' expected but string found"},
      {"StatePin.State = Link", "string expected but identifier Link found"},
      {"StatePin.Form = 'Form1'", "identifier expected but string found"},
      {"OutputPin.Sinks = ( )", "unknown property OutputPin.Sinks"},
  };
  for (const TCase& Case : Cases) {
    const std::string Text = std::string("object Form1: TPForm\n  object A: TPNode\n    ") +
                             Case.Property + "\n  end\nend\n";
    try {
      // Should the read succeed against expectation, the form is freed at once, so that it does
      // not disturb the counts checked below.
      Free(LoadForm(Text));
      ADD_FAILURE() << Case.Property << " was read";
    } catch (const EReadError& E) {
      const std::string Message = E.Message();
      EXPECT_NE(Message.find(Case.Message), std::string::npos) << Message;
      EXPECT_NE(Message.find("Line 3"), std::string::npos) << Message;
      EXPECT_NE(Message.find("(property A."), std::string::npos) << Message;
    }
    // Holds also where the fault comes after a link name or a pin path was already read, as in the
    // State case.
    EXPECT_EQ(PlaceholderCount(), 0) << Case.Property;
    EXPECT_EQ(StateLinkCount(), 0) << Case.Property;
  }
  // Members with a second identifier and two strings are read and not used.
  Load("object Form1: TPForm\n  object A: TPNode\n    StatePin.State = ( 'L' ( Form1.A.StatePin "
       "Form1.B 'x' 'y' ) Form2.C.StatePin )\n  end\nend\n");
  // The only link is L. Neither the unused identifier and strings nor the member of the absent
  // Form2 adds another.
  EXPECT_EQ(StateLinkCount(), 1);
}

// Wait's source lies in FormB, which gives the single placeholder. Keep has both a source within
// the form and a state link with no other member, so a form read later can disturb either of them.
const char* const Waiting = R"(object FormA: TPForm
  object Wait: TPNode
    InputPin.Form = FormA
    InputPin.SourcePin = FormB.Src.OutputPin
  end
  object Own: TPNode
    OutputPin.Form = FormA
    OutputPin.SinkPins = (
      FormA.Keep.InputPin
    )
  end
  object Keep: TPNode
    InputPin.Form = FormA
    InputPin.SourcePin = FormA.Own.OutputPin
    StatePin.Form = FormA
    StatePin.State = 'Shared'
  end
end
)";

// Takes over FormA's placeholder, takes FormA's sink Keep from its source, joins FormA's lone
// state link, and then meets a property it cannot read.
const char* const Failing = R"(object FormB: TPForm
  object Src: TPNode
    OutputPin.Form = FormB
    OutputPin.SinkPins = (
      FormA.Wait.InputPin
      FormA.Keep.InputPin
      FormB.Missing.InputPin
    )
    StatePin.Form = FormB
    StatePin.State = 'Shared'
  end
  object More: TPNode
    InputPin.Form = FormB
    InputPin.SourcePin = FormC.Far.OutputPin
    InputPin.State = 5
  end
end
)";

TEST_F(PinStreaming, AFailedReadLeavesNothingOfItAndTheLinksOfLoadedPinsAsTheyWere) {
  TPForm* A = Load(Waiting);
  // The text records links and their order, while the counts catch leftover pins and links that
  // FormA's text would not show.
  const std::string Before = FormText(A);
  const int Pins = RegisteredPinCount();
  const int Links = StateLinkCount();
  ASSERT_EQ(PlaceholderCount(), 1);

  EXPECT_THROW(Free(LoadForm(Failing)), EReadError);
  EXPECT_EQ(FormText(A), Before);
  EXPECT_EQ(RegisteredPinCount(), Pins);
  EXPECT_EQ(StateLinkCount(), Links);
  // This is again the one for Wait's source. Those that FormB.Missing and FormC.Far would need
  // must not remain.
  EXPECT_EQ(PlaceholderCount(), 1);
  TPNode* Keep = Part(A, "Keep");
  EXPECT_EQ(Keep->InputPin->GetSourcePin(), Part(A, "Own")->OutputPin);
  ASSERT_NE(Keep->StatePin->GetConnectedDispatcher(0), nullptr);
  EXPECT_EQ(Keep->StatePin->GetConnectedDispatcher(0)->GetPinCount(), 1);

  // The same form without its fault links as it would have.
  std::string Good = Failing;
  // The 23 characters are the whole faulty line with its indent and line end.
  Good.erase(Good.find("    InputPin.State = 5\n"), 23);
  TPForm* B = Load(Good);
  EXPECT_EQ(Part(A, "Wait")->InputPin->GetSourcePin(), Part(B, "Src")->OutputPin);
  // A sink has one source, so being listed among Src's sinks moves Keep away from Own.
  EXPECT_EQ(Keep->InputPin->GetSourcePin(), Part(B, "Src")->OutputPin);
  EXPECT_EQ(Keep->StatePin->GetConnectedDispatcher(0)->GetPinCount(), 2);
}

TEST_F(PinStreaming, APinLinkedToAPinWithoutPathDoesNotKeepAReadFromLinkingIt) {
  TPForm* A = Load(Waiting);
  auto* Loose =
      New<PinTest::TTestSource>(nullptr, std::initializer_list<TGUID>{PinTest::IIntStream::IID});
  TPNode* Keep = Part(A, "Keep");
  // Keep now hangs on a source without owner, which has no path by which a reader could name or
  // find it again. Reading FormB must still be able to move Keep to Src.
  ASSERT_TRUE(Loose->Connect(Keep->InputPin));
  std::string Good = Failing;
  Good.erase(Good.find("    InputPin.State = 5\n"), 23);
  TPForm* B = Load(Good);
  EXPECT_EQ(Keep->InputPin->GetSourcePin(), Part(B, "Src")->OutputPin);
  // No form owns this pin, so the test frees it, after Keep has gone over to its new source.
  Free(Loose);
}

} // namespace
