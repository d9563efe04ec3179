/*
 * Holds a control's state and passes real changes on to its peer, if it has one. Setters store the
 * new value before notifying, so the peer reads current state, and an equal value returns early,
 * so a peer writing the same value back causes no further notice.
 */
#include "host/forms/Controls.h"

namespace QnHost {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

void TControl::AfterConstruction() {
  TComponent::AfterConstruction();
  if (TControl* Shower = Parent(); Shower && Shower->FPeer)
    Shower->FPeer->PropertyChanged(cpControls);
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // The pointer is cleared before the call, so nothing done during ControlDestroying can reach the
  // peer through this control again.
  if (TControlPeer* Gone = std::exchange(FPeer, nullptr)) Gone->ControlDestroying();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Changed(cpBounds);
}

void TControl::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(cpCaption);
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed(cpEnabled);
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(cpVisible);
}

void TControl::Click() {
  if (FOnClick) FOnClick(this);
}

void TControl::Changed(TControlProperty Property) {
  if (FPeer) FPeer->PropertyChanged(Property);
}

} // namespace QnHost
