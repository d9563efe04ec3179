/*
 * Links a push button to three pins it creates and frees itself: a click sends a random integer
 * out, and incoming Booleans set the button's visibility and enabled state.
 */
#include "demo/QnDemoButton.h"

#include "host/system/SysUtils.h"

using namespace QnHost;

namespace {
// The draws run from -100 up to and including 99.
constexpr int32_t LowestDraw = -100;
constexpr int32_t DrawCount = 200;
} // namespace

TQnDemoButton::TQnDemoButton(TComponent* AOwner)
    : TButton(AOwner), FOutputPin(New<TQnIntegerSourcePin>(this)),
      FVisibleInputPin(New<TQnBoolSinkPin>(
          this, TQnBoolChangeEvent::Of<&TQnDemoButton::VisibleDataChange>(this), nullptr)),
      FEnableInputPin(New<TQnBoolSinkPin>(
          this, TQnBoolChangeEvent::Of<&TQnDemoButton::EnableDataChange>(this), nullptr)) {}

TQnDemoButton::~TQnDemoButton() {
  Free(FEnableInputPin);
  Free(FVisibleInputPin);
  Free(FOutputPin);
}

void TQnDemoButton::Click() {
  TButton::Click();
  // With Random giving 0 to 199, a draw of 0 sends -100 and a draw of 199 sends 99.
  FOutputPin->SetValue(LowestDraw + Random(DrawCount));
}

void TQnDemoButton::VisibleDataChange(TQnPin*, bool AValue) {
  SetVisible(AValue);
}

void TQnDemoButton::EnableDataChange(TQnPin*, bool AValue) {
  SetEnabled(AValue);
}
