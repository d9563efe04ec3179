#include "host/forms/StdControls.h"

namespace QnHost {

TButtonControl::TButtonControl(TComponent* AOwner) : TControl(AOwner) {
  TControl* Shower = Parent();
  if (!Shower) return;
  // Counted over the components added since the last button control, so that a form of many
  // controls is made in time that grows linearly with its size.
  TButtonControlCount& Count = Shower->FButtonControls;
  if (Count.Removals != Shower->ComponentRemovals()) Count = {0, 0, Shower->ComponentRemovals()};
  bool CountedSelf = false;
  for (; Count.Scanned < Shower->ComponentCount(); ++Count.Scanned) {
    TComponent* Sibling = Shower->Components(Count.Scanned);
    if (Sibling == this)
      CountedSelf = true;
    else if (ObjectAs<TButtonControl>(Sibling))
      ++Count.Buttons;
  }
  FTabOrder = Count.Buttons;
  // For the button controls that come later, this one is a sibling like the others.
  if (CountedSelf) ++Count.Buttons;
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
