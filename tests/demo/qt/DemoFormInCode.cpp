/*
 * Builds the demonstration form without reading a stored one. Small helpers make each control
 * under the form and set its name, bounds and caption. Once the components all exist, the buttons'
 * outputs are connected to the labels and the adder, and then the enable, visible and state pins
 * join two states by name. A refused source link throws, so a form that lacks one is not returned.
 */
#include "tests/demo/qt/DemoFormInCode.h"

#include "demo/QnDemoAdd.h"
#include "demo/QnDemoButton.h"
#include "demo/QnDemoCheckBox.h"
#include "demo/QnDemoLabel.h"
#include "host/forms/Forms.h"

#include <stdexcept>

using namespace QnHost;

namespace {
// The caption starts as the name, which the buttons and boxes keep; PlaceLabel replaces it with
// "0" afterwards.
template <class TControlClass>
TControlClass* Place(TForm* Form, const char* Name, int Left, int Top, int Width, int Height) {
  auto* Control = New<TControlClass>(Form);
  Control->SetName(Name);
  Control->SetBounds(Left, Top, Width, Height);
  Control->SetCaption(Name);
  return Control;
}

TQnDemoLabel* PlaceLabel(TForm* Form, const char* Name, int Left, int Top) {
  auto* Label = Place<TQnDemoLabel>(Form, Name, Left, Top, 6, 13);
  Label->SetCaption("0");
  return Label;
}

TQnDemoButton* PlaceButton(TForm* Form, const char* Name, int Left, int Top, int TabOrder) {
  auto* Button = Place<TQnDemoButton>(Form, Name, Left, Top, 75, 25);
  Button->SetTabOrder(TabOrder);
  return Button;
}

TQnDemoCheckBox* PlaceBox(TForm* Form, const char* Name, int Left, int Top, int TabOrder) {
  auto* Box = Place<TQnDemoCheckBox>(Form, Name, Left, Top, 97, 17);
  Box->SetTabOrder(TabOrder);
  return Box;
}

// Connect reports a refusal only by returning false, so it is turned into an exception here.
void Link(TQnSourcePin* Source, TQnBasicPin* Sink) {
  if (!Source->Connect(Sink)) throw std::logic_error("the demo form's link was refused");
}
} // namespace

TForm* MakeDemoFormInCode() {
  TForm* Form = New<TForm>(nullptr);
  Form->SetName("Form1");
  Form->SetCaption("Form1");
  Form->SetClientWidth(554);
  Form->SetClientHeight(327);

  TQnDemoLabel* Label1 = PlaceLabel(Form, "QnDemoLabel1", 168, 37);
  // The start states agree with the boxes being unticked: what Form1Link1 and Form1Link2 control
  // begins disabled or hidden.
  Label1->SetEnabled(false);
  TQnDemoLabel* Label2 = PlaceLabel(Form, "QnDemoLabel2", 161, 157);
  TQnDemoLabel* Label3 = PlaceLabel(Form, "QnDemoLabel3", 178, 221);
  TQnDemoLabel* Label4 = PlaceLabel(Form, "QnDemoLabel4", 296, 120);
  TQnDemoButton* Button1 = PlaceButton(Form, "QnDemoButton1", 56, 32, 0);
  Button1->SetEnabled(false);
  Button1->SetVisible(false);
  TQnDemoButton* Button2 = PlaceButton(Form, "QnDemoButton2", 80, 152, 1);
  Button2->SetEnabled(false);
  TQnDemoButton* Button3 = PlaceButton(Form, "QnDemoButton3", 88, 216, 2);
  TQnDemoCheckBox* Box1 = PlaceBox(Form, "QnDemoCheckBox1", 392, 184, 3);
  TQnDemoCheckBox* Box2 = PlaceBox(Form, "QnDemoCheckBox2", 392, 216, 4);
  TQnDemoCheckBox* Box3 = PlaceBox(Form, "QnDemoCheckBox3", 392, 248, 5);
  TQnDemoCheckBox* Box4 = PlaceBox(Form, "QnDemoCheckBox4", 400, 56, 6);
  auto* Adder = New<TQnDemoAdd>(Form);
  Adder->SetName("QnDemoAdd1");
  Adder->SetDesignPosition(224, 112);
  // The three input pins must exist before GetPin(0) to GetPin(2) are linked below.
  Adder->InputPins()->SetCount(3);

  TQnPinListOwner* Inputs = Adder->InputPins();
  // Each button feeds its own label and one adder input, so Label4 shows the sum: -100, 99 and 42
  // give 41.
  Link(Button1->OutputPin(), Label1->InputPin());
  Link(Button1->OutputPin(), Inputs->GetPin(0));
  Link(Button2->OutputPin(), Label2->InputPin());
  Link(Button2->OutputPin(), Inputs->GetPin(1));
  Link(Button3->OutputPin(), Label3->InputPin());
  Link(Button3->OutputPin(), Inputs->GetPin(2));
  Link(Adder->OutputPin(), Label4->InputPin());

  // The casts give the braced list a single element type, which the loop needs. Ticking one of
  // these three boxes ticks the others and enables Label1 and Button1.
  for (TQnBasicPin* Member :
       {static_cast<TQnBasicPin*>(Label1->EnableInputPin()),
        static_cast<TQnBasicPin*>(Button1->EnableInputPin()),
        static_cast<TQnBasicPin*>(Box1->StatePin()), static_cast<TQnBasicPin*>(Box2->StatePin()),
        static_cast<TQnBasicPin*>(Box3->StatePin())})
    Member->JoinStateByName("Form1Link1");
  // Box4 shows Button1 and enables Button2.
  for (TQnBasicPin* Member : {static_cast<TQnBasicPin*>(Button1->VisibleInputPin()),
                              static_cast<TQnBasicPin*>(Button2->EnableInputPin()),
                              static_cast<TQnBasicPin*>(Box4->StatePin())})
    Member->JoinStateByName("Form1Link2");
  return Form;
}
