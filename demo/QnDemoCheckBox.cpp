/*
 * Keeps box and pin in step both ways: a click writes the checked state to the pin, and the pin's
 * change event sets the box.
 */
#include "demo/QnDemoCheckBox.h"

using namespace QnHost;

TQnDemoCheckBox::TQnDemoCheckBox(TComponent* AOwner)
    : TCheckBox(AOwner),
      FStatePin(New<TQnBoolStatePin>(
          this, TQnBoolChangeEvent::Of<&TQnDemoCheckBox::StateDataChange>(this), nullptr)) {}

TQnDemoCheckBox::~TQnDemoCheckBox() {
  Free(FStatePin);
}

void TQnDemoCheckBox::Click() {
  TCheckBox::Click();
  FStatePin->SetValue(Checked());
}

void TQnDemoCheckBox::StateDataChange(TQnPin*, bool AValue) {
  SetChecked(AValue);
}
