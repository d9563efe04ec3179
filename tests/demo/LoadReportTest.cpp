// The load report: a stored link with a misspelled pin name found with its form, line and column;
// a link to a form not loaded yet that waits until that form loads; links the pins refuse, when
// read and when a placeholder hands them over, each once however often its form is read; nothing
// kept of a read that failed; and the one warning line per waiting link at the end of start-up.
#include "demo/Unit1.h"
#include "host/classes/FormResources.h"
#include "host/classes/Reader.h"
#include "host/system/Exceptions.h"
#include "host/system/Startup.h"
#include "pins/persist/QnLoadReport.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace QnHost;

namespace {

// The demonstration form's class under another name, so that making one reads no stored form.
class TCheckedForm1 : public TForm1 {
  QN_CLASS(TCheckedForm1)
public:
  using TForm1::TForm1;
};
QN_DEFINE_CLASS(TCheckedForm1, TForm1);

// A root of a button and two labels, read from the small forms below.
class TRoom : public TComponent {
  QN_CLASS(TRoom)
public:
  using TComponent::TComponent;
  TQnDemoButton* QnDemoButton1 = nullptr;
  TQnDemoLabel* QnDemoLabel1 = nullptr;
  TQnDemoLabel* QnDemoLabel2 = nullptr;
};
inline const TPropInfo TRoomProps[] = {
    ComponentField<&TRoom::QnDemoButton1>("QnDemoButton1"),
    ComponentField<&TRoom::QnDemoLabel1>("QnDemoLabel1"),
    ComponentField<&TRoom::QnDemoLabel2>("QnDemoLabel2"),
};
QN_DEFINE_CLASS_PROPS(TRoom, TComponent, TRoomProps);

// The issues of the report read from one form.
std::vector<TQnStoredLinkIssue> IssuesOf(const std::string& Form) {
  std::vector<TQnStoredLinkIssue> Issues;
  for (TQnStoredLinkIssue& Issue : QnLoadReport())
    if (Issue.Form == Form) Issues.push_back(std::move(Issue));
  return Issues;
}

template <class TRoot> TOwned<TRoot> Read(const std::string& Text, const std::string& Source) {
  auto Root = Make<TRoot>(nullptr);
  TReader(Text, Source).ReadRootComponent(Root.get());
  return Root;
}

// Line and column (from 1) of the first occurrence of What in Text.
std::pair<int, int> PlaceOf(const std::string& Text, const std::string& What) {
  const std::size_t At = Text.find(What);
  const std::size_t LineStart = Text.rfind('\n', At) + 1; // npos + 1 is 0
  const auto Line = 1 + std::count(Text.begin(), Text.begin() + static_cast<long>(At), '\n');
  return {static_cast<int>(Line), static_cast<int>(At - LineStart + 1)};
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  const std::size_t At = Text.find(From);
  EXPECT_NE(At, std::string::npos) << From;
  return Text.replace(At, From.size(), To);
}

TEST(LoadReport, FindsAMisspelledPinNameWithItsLineAndColumn) {
  const std::string Demo(FindFormResource("TFORM1"));
  EXPECT_TRUE(Read<TCheckedForm1>(Demo, "Intact.dfm")->QnDemoButton1);
  EXPECT_TRUE(IssuesOf("Intact.dfm").empty());

  // The button's sink list names a pin the label does not have.
  const std::string Misspelled = Replaced(Demo, "      Form1.QnDemoLabel1.InputPin\n      (",
                                          "      Form1.QnDemoLabel1.InputPn\n      (");
  auto Form = Read<TCheckedForm1>(Misspelled, "Misspelled.dfm");
  const std::vector<TQnStoredLinkIssue> Issues = IssuesOf("Misspelled.dfm");
  ASSERT_EQ(Issues.size(), 1u);
  const TQnStoredLinkIssue& Issue = Issues[0];
  EXPECT_FALSE(Issue.Refused);
  EXPECT_EQ(std::make_pair(Issue.Line, Issue.Column),
            PlaceOf(Misspelled, "Form1.QnDemoLabel1.InputPn"));
  EXPECT_EQ(Issue.PinName, "Form1.QnDemoButton1.OutputPin");
  EXPECT_EQ(Issue.Property, "SinkPins");
  EXPECT_EQ(Issue.StoredName, "Form1.QnDemoLabel1.InputPn");
  EXPECT_EQ(Issue.Place() + ": " + Issue.Message(),
            "Misspelled.dfm:" + std::to_string(Issue.Line) + ":" + std::to_string(Issue.Column) +
                ": the stored link of Form1.QnDemoButton1.OutputPin (SinkPins) waits for "
                "Form1.QnDemoLabel1.InputPn: no loaded form has a pin of that name; check the "
                "name, or load the form that holds the pin");
  // Loading is unchanged: the label is still linked by its own stored link.
  EXPECT_EQ(Form->QnDemoLabel1->InputPin()->GetSourcePin(), Form->QnDemoButton1->OutputPin());

  // A misspelled source name that the source's own stored link makes good is no issue.
  const std::string Repaired = Replaced(Demo, "InputPin.SourcePin = Form1.QnDemoButton1.OutputPin",
                                        "InputPin.SourcePin = Form1.QnDemoButon1.OutputPin");
  auto Other = Read<TCheckedForm1>(Repaired, "Repaired.dfm");
  EXPECT_TRUE(IssuesOf("Repaired.dfm").empty());
}

const char* const Room1 = R"(object Room1: TRoom
  object QnDemoLabel1: TQnDemoLabel
    InputPin.Form = Room1
    InputPin.SourcePin = Room2.QnDemoButton1.OutputPin
    EnableInputPin.Form = Room1
    EnableInputPin.SourcePin = Room2.QnDemoButton1.OutputPin
  end
  object QnDemoLabel2: TQnDemoLabel
  end
  object QnDemoButton1: TQnDemoButton
    OutputPin.Form = Room1
    OutputPin.SinkPins = (
      Room1.QnDemoLabel2.EnableInputPin
    )
  end
end
)";

const char* const Room2 = R"(object Room2: TRoom
  object QnDemoButton1: TQnDemoButton
    OutputPin.Form = Room2
    OutputPin.SinkPins = (
      Room1.QnDemoLabel1.InputPin
    )
  end
end
)";

TEST(LoadReport, LinksWaitForAFormLoadedLaterAndRefusalsSayWhy) {
  auto First = Read<TRoom>(Room1, "Room1.dfm");
  std::vector<TQnStoredLinkIssue> Issues = IssuesOf("Room1.dfm");
  ASSERT_EQ(Issues.size(), 3u);
  EXPECT_FALSE(Issues[0].Refused);
  EXPECT_EQ(Issues[0].PinName, "Room1.QnDemoLabel1.InputPin");
  EXPECT_EQ(std::make_pair(Issues[0].Line, Issues[0].Column), std::make_pair(4, 26));
  EXPECT_FALSE(Issues[1].Refused);
  EXPECT_EQ(Issues[1].PinName, "Room1.QnDemoLabel1.EnableInputPin");
  // Read from the button's list: an integer source and a Boolean sink.
  EXPECT_TRUE(Issues[2].Refused);
  EXPECT_EQ(std::make_pair(Issues[2].Line, Issues[2].Column), std::make_pair(13, 7));
  EXPECT_EQ(Issues[2].Reason.Code, lrNoDataType);
  EXPECT_EQ(Issues[2].Message().substr(0, 133),
            "the stored link of Room1.QnDemoButton1.OutputPin (SinkPins) to "
            "Room1.QnDemoLabel2.EnableInputPin is refused: no common data type from");

  // The second form brings the button: the integer link is made, the Boolean one is refused when
  // the placeholder hands it over, and the refusal keeps the place it was read at.
  auto Second = Read<TRoom>(Room2, "Room2.dfm");
  EXPECT_EQ(First->QnDemoLabel1->InputPin()->GetSourcePin(), Second->QnDemoButton1->OutputPin());
  EXPECT_EQ(First->QnDemoLabel1->EnableInputPin()->GetSourcePin(), nullptr);
  Issues = IssuesOf("Room1.dfm");
  ASSERT_EQ(Issues.size(), 2u);
  EXPECT_TRUE(Issues[0].Refused);
  EXPECT_EQ(Issues[0].PinName, "Room1.QnDemoLabel1.EnableInputPin");
  EXPECT_EQ(std::make_pair(Issues[0].Line, Issues[0].Column), std::make_pair(6, 32));
  EXPECT_EQ(Issues[0].Reason.Code, lrNoDataType);
  EXPECT_TRUE(Issues[1].Refused);
  EXPECT_TRUE(IssuesOf("Room2.dfm").empty());
}

TEST(LoadReport, AFormReadAgainAndAgainReportsEachRefusalOnce) {
  const char* const Dialog = R"(object Dialog: TRoom
  object QnDemoLabel2: TQnDemoLabel
  end
  object QnDemoButton1: TQnDemoButton
    OutputPin.Form = Dialog
    OutputPin.SinkPins = (
      Dialog.QnDemoLabel2.EnableInputPin
    )
  end
end
)";
  // Enough reads to make the report prune itself on the way.
  for (int Shown = 0; Shown < 200; ++Shown)
    Read<TRoom>(Dialog, "Dialog.dfm");
  const std::vector<TQnStoredLinkIssue> Issues = IssuesOf("Dialog.dfm");
  ASSERT_EQ(Issues.size(), 1u);
  EXPECT_TRUE(Issues[0].Refused);
  EXPECT_EQ(Issues[0].PinName, "Dialog.QnDemoButton1.OutputPin");
}

TEST(LoadReport, KeepsNothingOfAReadThatFailed) {
  const std::string Broken =
      Replaced(Room1, "  object QnDemoLabel2: TQnDemoLabel\n  end\n",
               "  object QnDemoLabel2: TQnDemoLabel\n    Nonsense = 1\n  end\n");
  auto Root = Make<TRoom>(nullptr);
  EXPECT_THROW(TReader(Broken, "Broken.dfm").ReadRootComponent(Root.get()), EReadError);
  EXPECT_TRUE(IssuesOf("Broken.dfm").empty());
}

TEST(LoadReport, WarnsOnceOfEachWaitingLinkAtTheEndOfStartUp) {
  auto Room = Read<TRoom>(Room1, "Warned.dfm");
  testing::internal::CaptureStderr();
  RunStartupEnd();
  RunStartupEnd();
  std::istringstream Lines(testing::internal::GetCapturedStderr());
  std::vector<std::string> Warnings;
  for (std::string Line; std::getline(Lines, Line);)
    if (Line.rfind("Warned.dfm:", 0) == 0) Warnings.push_back(Line);
  ASSERT_EQ(Warnings.size(), 2u);
  EXPECT_EQ(Warnings[0],
            "Warned.dfm:4:26: warning: the stored link of Room1.QnDemoLabel1.InputPin (SourcePin) "
            "waits for Room2.QnDemoButton1.OutputPin: no loaded form has a pin of that name; check "
            "the name, or load the form that holds the pin");
  EXPECT_EQ(Warnings[1].substr(0, 30), "Warned.dfm:6:32: warning: the ");
}

} // namespace
