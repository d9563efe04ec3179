// Why a link is refused, in words: a table of refused links between the demo components (and a
// sensor with a real source pin), each with the exact text QnLinkRefusal gives, and for each the
// check that the reason agrees with the pins' own answer and that nothing was linked.
#include "demo/QnDemoAdd.h"
#include "demo/QnDemoButton.h"
#include "demo/QnDemoCheckBox.h"
#include "demo/QnDemoLabel.h"
#include "pins/links/QnLinkRefusal.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QnHost;

namespace {

// A component that sends real numbers.
class TRoomSensor : public TComponent {
  QN_CLASS(TRoomSensor)
public:
  // The sensor passes itself to the pin as its owner, which is how the refusal text can call the
  // pin Room1.Sensor1.OutputPin. A pin made with a null owner is called "(No owner)" instead, as
  // Bare shows below.
  explicit TRoomSensor(TComponent* AOwner)
      : TComponent(AOwner), FOutputPin(New<TQnRealSourcePin>(this)) {}
  // The sensor made the pin, so it also frees it.
  ~TRoomSensor() override { Free(FOutputPin); }
  TQnRealSourcePin* OutputPin() const { return FOutputPin; }

private:
  TQnRealSourcePin* FOutputPin;
};
inline const TPropInfo TRoomSensorProps[] = {Property<&TRoomSensor::OutputPin>("OutputPin")};
QN_DEFINE_CLASS_PROPS(TRoomSensor, TComponent, TRoomSensorProps);

// A room of components, its own root, named Room1; a second room, Room2, is being designed.
struct TRoom {
  // The member initialisers below have run by now, so the components all exist when the two rooms
  // get the names that the expected texts spell out. Room2 and its label are both marked as being
  // designed; the design mismatch row depends on that.
  TRoom() {
    Room->SetName("Room1");
    Designed->SetName("Room2");
    Designed->SetDesigning(true);
    DesignedLabel->SetDesigning(true);
  }
  // Makes a component under Owner and names it. The name becomes part of the expected texts, as in
  // Room1.Button1.OutputPin, so renaming one here changes the table too. TRoom keeps only the
  // plain pointer and frees nothing through it.
  template <class T> T* Add(TComponent* Owner, const char* Name) {
    T* Component = New<T>(Owner);
    Component->SetName(Name);
    return Component;
  }

  // Members are initialised in the order they are declared, so both rooms must stay above the
  // components that take Room.get() or Designed.get() as owner. They are also destroyed after
  // Bare, which comes last.
  TOwned<TComponent> Room = Make<TComponent>(nullptr);
  TOwned<TComponent> Designed = Make<TComponent>(nullptr);
  TQnDemoButton* Button1 = Add<TQnDemoButton>(Room.get(), "Button1");
  TQnDemoButton* Button2 = Add<TQnDemoButton>(Room.get(), "Button2");
  TQnDemoLabel* Label1 = Add<TQnDemoLabel>(Room.get(), "Label1");
  TQnDemoLabel* Label2 = Add<TQnDemoLabel>(Room.get(), "Label2");
  TQnDemoCheckBox* Box1 = Add<TQnDemoCheckBox>(Room.get(), "Box1");
  TQnDemoAdd* Add1 = Add<TQnDemoAdd>(Room.get(), "Add1");
  TQnDemoAdd* Add2 = Add<TQnDemoAdd>(Room.get(), "Add2");
  TRoomSensor* Sensor = Add<TRoomSensor>(Room.get(), "Sensor1");
  TQnDemoLabel* DesignedLabel = Add<TQnDemoLabel>(Designed.get(), "Label9");
  // Made with no owner, so the refusal text can only call it "(No owner)".
  TOwned<TQnSourcePin> Bare = Make<TQnSourcePin>(nullptr);
};

// One row of the table. Arrange fills the pins through references that start as null, so a row
// that leaves After alone asks about a link without a notify-after pin.
struct TRefusalCase {
  const char* Name;
  // Links made first, then the pin asked, the other pin and the notify-after pin.
  std::function<void(TRoom&, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*& After)> Arrange;
  TQnLinkRefusalCode Code;
  const char* Text;
};

// The texts are compared whole, so a change to a converter, a type name or the wording of a
// refusal must be made here as well. The lambdas run inside the test, so building the table makes
// no components. The last two rows are links that are allowed, with lrNone and an empty text; they
// show that the check does not refuse everything.
const std::vector<TRefusalCase> RefusalCases = {
    {"an integer source and a Boolean sink",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // Asked from the sink, yet the text still runs from source to sink. The two converters that
       // start from an integer end in Real and Float, neither of which the Boolean sink accepts.
       Pin = T.Label1->EnableInputPin();
       Other = T.Button1->OutputPin();
     },
     lrNoDataType,
     "no common data type from Room1.Button1.OutputPin to Room1.Label1.EnableInputPin: "
     "Room1.Button1.OutputPin offers {48CDAF9F-00C7-4B45-999D-4EE25353A952}, 32 bit Integer "
     "single; Room1.Label1.EnableInputPin accepts "
     "Boolean single; converters considered: 32 bit Integer single to Real single "
     "(TQnIntToRealFormatConverter), 32 bit Integer single to Float single "
     "(TQnIntToFloatFormatConverter) (converters are never chained)"},
    {"a real source and an integer sink, asked from the source",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // The one converter considered leads from Float to Real, which the sensor offers already
       // and the integer sink does not accept.
       Pin = T.Sensor->OutputPin();
       Other = T.Label1->InputPin();
     },
     lrNoDataType,
     "no common data type from Room1.Sensor1.OutputPin to Room1.Label1.InputPin: "
     "Room1.Sensor1.OutputPin offers {48CDAF9F-00C7-4B45-999D-4EE25353A952}, Float single, Real "
     "single; Room1.Label1.InputPin accepts "
     "32 bit Integer single; converters considered: Float single to Real single "
     "(TQnFloatToRealFormatConverter) (converters are never chained)"},
    {"a Boolean state pin and an integer sink",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // Facing a sink, the state pin takes the part of the source, and its Boolean has no
       // converter at all, so the text says "none" where other rows list converters.
       Pin = T.Box1->StatePin();
       Other = T.Label1->InputPin();
     },
     lrNoDataType,
     "no common data type from Room1.Box1.StatePin to Room1.Label1.InputPin: Room1.Box1.StatePin "
     "offers Boolean single; Room1.Label1.InputPin accepts 32 bit Integer single; converters "
     "considered: none from Boolean single (converters are never chained)"},
    {"an integer source and a Boolean state pin",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // The same button output as in the first row, but now the state pin is the receiver.
       // Converters go in front of sink pins only, so the text gives that rule instead of a list.
       Pin = T.Box1->StatePin();
       Other = T.Button1->OutputPin();
     },
     lrNoDataType,
     "no common data type from Room1.Button1.OutputPin to Room1.Box1.StatePin: "
     "Room1.Button1.OutputPin offers {48CDAF9F-00C7-4B45-999D-4EE25353A952}, 32 bit Integer "
     "single; Room1.Box1.StatePin accepts Boolean "
     "single; converters are put in front of sink pins only"},
    {"two sinks",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // Both pins take integers, so their kind is the only thing that stands in the way.
       Pin = T.Label1->InputPin();
       Other = T.Label2->InputPin();
     },
     lrWrongKind,
     "Room1.Label1.InputPin and Room1.Label2.InputPin are both sink pins; a sink pin links to a "
     "source pin, a state pin or a placeholder"},
    {"two sources",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       Pin = T.Button1->OutputPin();
       Other = T.Button2->OutputPin();
     },
     lrWrongKind,
     "Room1.Button1.OutputPin and Room1.Button2.OutputPin are both source pins; a source pin "
     "links to a sink pin, a state pin or a placeholder"},
    {"a pin and itself",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // The pair is also two sinks, but the answer must be lrSamePin and not lrWrongKind: being
       // the same pin counts before the kind.
       Pin = Other = T.Label1->InputPin();
     },
     lrSamePin, "Room1.Label1.InputPin cannot link to itself"},
    {"a running pin and a designed one",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // An integer source and an integer sink would fit; only the designing state keeps them
       // apart. The text names the designed pin first, although it is passed as Other.
       Pin = T.Button1->OutputPin();
       Other = T.DesignedLabel->InputPin();
     },
     lrDesignMismatch,
     "Room2.Label9.InputPin is on a form being designed and Room1.Button1.OutputPin on a running "
     "form; such pins never link"},
    {"an adder fed by its own input",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // The adder's output is computed from its inputs, so this link would feed the sum back into
       // itself. No count is set here, so the row relies on a new adder having at least one input
       // pin.
       Pin = T.Add1->InputPins()->GetPin(0);
       Other = T.Add1->OutputPin();
     },
     lrLoop,
     "the link would close a loop: Room1.Add1.OutputPin -> Room1.Add1.InputPins.Pin [0] -> "
     "Room1.Add1.OutputPin; a value computed from a sink cannot be fed back into it"},
    {"two adders feeding each other",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // This link is really made, and only the second one, asked about below, would close the
       // ring. The path in the text therefore passes through both adders before it comes back to
       // Room1.Add2.OutputPin.
       ASSERT_TRUE(T.Add1->OutputPin()->Connect(T.Add2->InputPins()->GetPin(0)));
       Pin = T.Add2->OutputPin();
       Other = T.Add1->InputPins()->GetPin(0);
     },
     lrLoop,
     "the link would close a loop: Room1.Add2.OutputPin -> Room1.Add1.InputPins.Pin [0] -> "
     "Room1.Add1.OutputPin -> Room1.Add2.InputPins.Pin [0] -> Room1.Add2.OutputPin; a value "
     "computed from a sink cannot be fed back into it"},
    {"a sink that sends up stream to a source that takes nothing back",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       // A plain source sends integers but implements no stream of its own to take any back.
       T.Bare->AddStreamType(IQnIntegerStream::IID, {});
       // A data type of its own makes the sink send up stream as well. The integer way down fits,
       // but Bare takes no Boolean back, so the text describes the link in the direction from the
       // label to Bare.
       T.Label1->InputPin()->AddStreamType(IQnBoolStream::IID, {});
       Pin = T.Label1->InputPin();
       Other = T.Bare.get();
     },
     lrNoDataType,
     "no data type for sending back up stream from Room1.Label1.InputPin to (No owner): "
     "Room1.Label1.InputPin has data types of its own (Boolean single) and so sends up stream, "
     "but (No owner) takes back none of its data types (32 bit Integer single); set "
     "IgnoreUpstream on Room1.Label1.InputPin when it sends nothing up stream"},
    {"an after-pin that is not linked to the source",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*& After) {
       // The button and Label1 would link without trouble, as the lrNone row with the same two
       // pins shows. The refusal comes only from After, which nothing has linked to the button.
       Pin = T.Button1->OutputPin();
       Other = T.Label1->InputPin();
       After = T.Label2->InputPin();
     },
     lrAfterPin,
     "Room1.Label2.InputPin cannot be the notify-after pin of the link from "
     "Room1.Button1.OutputPin: it is not linked to Room1.Button1.OutputPin; link it first or "
     "name a pin that is linked"},
    {"an after-pin asked from the sink",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*& After) {
       // The same three pins with the sides swapped must give the same text: the after-pin is
       // checked against the source, whichever pin is asked.
       Pin = T.Label1->InputPin();
       Other = T.Button1->OutputPin();
       After = T.Label2->InputPin();
     },
     lrAfterPin,
     "Room1.Label2.InputPin cannot be the notify-after pin of the link from "
     "Room1.Button1.OutputPin: it is not linked to Room1.Button1.OutputPin; link it first or "
     "name a pin that is linked"},
    {"an integer source and an integer sink",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*&) {
       Pin = T.Label1->InputPin();
       Other = T.Button1->OutputPin();
     },
     lrNone, ""},
    {"an after-pin that is linked",
     [](TRoom& T, TQnBasicPin*& Pin, TQnBasicPin*& Other, TQnBasicPin*& After) {
       // This first link is the whole difference from the refused after-pin row: with Label2
       // already on the button, its pin may serve as After.
       ASSERT_TRUE(T.Button1->OutputPin()->Connect(T.Label2->InputPin()));
       Pin = T.Button1->OutputPin();
       Other = T.Label1->InputPin();
       After = T.Label2->InputPin();
     },
     lrNone, ""},
};

// Runs each row in three steps: arrange the pins, ask for the reason, then hold that reason
// against what the pins themselves say and do.
TEST(LinkRefusal, EachRefusedLinkHasItsReason) {
  for (const TRefusalCase& Case : RefusalCases) {
    SCOPED_TRACE(Case.Name);
    TRoom Room; // every case on a room of its own
    TQnBasicPin* Pin = nullptr;
    TQnBasicPin* Other = nullptr;
    TQnBasicPin* After = nullptr;
    Case.Arrange(Room, Pin, Other, After);
    // Asked before the test itself tries any link, so the reason describes the room just as
    // Arrange left it.
    const TQnLinkRefusal Reason = QnLinkRefusal(Pin, Other, After);
    EXPECT_EQ(Reason.Code, Case.Code) << Reason.Text;
    EXPECT_EQ(Reason.Text, Case.Text);
    // The reason agrees with the pins' own check, and asking linked nothing.
    if (!After) {
      // CanConnectTo is not told of an after-pin, so rows with one are left out. In the row with
      // the unlinked after-pin it would judge only Button1 and Label1, which fit, while the reason
      // is lrAfterPin.
      EXPECT_EQ(Pin->CanConnectTo(Other, true), Case.Code == lrNone);
    }
    // Allowed rows are skipped because their link would succeed, and lrAfterPin rows because their
    // two pins do fit. In the rows that remain After is null.
    if (Case.Code != lrNone && Case.Code != lrAfterPin) {
      // Must come before ConnectAfter, which tries to make the link; only in this order does it
      // show that asking linked nothing.
      EXPECT_FALSE(Pin->IsConnectedTo(Other));
      EXPECT_FALSE(Pin->ConnectAfter(Other, After));
    }
  }
}

// With no second pin the text can name only the first. The loop above would also hand the null to
// the pins' own methods; here QnLinkRefusal alone gets it.
TEST(LinkRefusal, NoPinIsNoLink) {
  TRoom Room;
  const TQnLinkRefusal Reason = QnLinkRefusal(Room.Label1->InputPin(), nullptr);
  EXPECT_EQ(Reason.Code, lrNoPin);
  EXPECT_EQ(Reason.Text, "no pin to link Room1.Label1.InputPin to");
}

} // namespace
