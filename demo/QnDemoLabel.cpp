/*
 * Each sink pin calls back one method of the label when a value arrives, and that method sets one
 * property of the control. The constructor makes the three pins and the destructor frees them in
 * reverse order.
 */
#include "demo/QnDemoLabel.h"

#include "host/system/SysUtils.h"

using namespace QnHost;

TQnDemoLabel::TQnDemoLabel(TComponent* AOwner)
    : TLabel(AOwner),
      FInputPin(New<TQnIntegerSinkPin>(
          this, TQnIntegerChangeEvent::Of<&TQnDemoLabel::InputDataChange>(this), nullptr)),
      FVisibleInputPin(New<TQnBoolSinkPin>(
          this, TQnBoolChangeEvent::Of<&TQnDemoLabel::VisibleDataChange>(this), nullptr)),
      FEnableInputPin(New<TQnBoolSinkPin>(
          this, TQnBoolChangeEvent::Of<&TQnDemoLabel::EnableDataChange>(this), nullptr)) {}

TQnDemoLabel::~TQnDemoLabel() {
  Free(FEnableInputPin);
  Free(FVisibleInputPin);
  Free(FInputPin);
}

void TQnDemoLabel::InputDataChange(TQnPin*, int32_t AValue) {
  // Each value replaces the whole caption: 7 and then -5 leaves "-5".
  SetCaption(IntToStr(AValue));
}

void TQnDemoLabel::VisibleDataChange(TQnPin*, bool AValue) {
  SetVisible(AValue);
}

void TQnDemoLabel::EnableDataChange(TQnPin*, bool AValue) {
  SetEnabled(AValue);
}
