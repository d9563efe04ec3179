#include "host/forms/StdControls.h"

namespace QnHost {

TButtonControl::TButtonControl(TComponent* AOwner) : TControl(AOwner) {
  if (TControl* Shower = Parent())
    for (int I = 0; I < Shower->ComponentCount(); ++I) {
      TComponent* Sibling = Shower->Components(I);
      if (Sibling != this && ObjectAs<TButtonControl>(Sibling)) ++FTabOrder;
    }
}

void TButtonControl::SetTabOrder(int Value) {
  if (Value == FTabOrder) return;
  FTabOrder = Value;
  Changed(cpTabOrder);
}

void TCheckBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  Changed(cpChecked);
  if (!ClicksHeldBack()) Click();
}

void TLabel::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  Changed(cpBounds);
}

} // namespace QnHost
