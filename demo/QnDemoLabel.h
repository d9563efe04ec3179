// TQnDemoLabel: a text label that shows, in decimal, each integer its input pin receives, and
// shows and enables itself as its two Boolean input pins say.
#pragma once

#include "host/forms/StdControls.h"
#include "stdtypes/QnStdTypes.h"

class TQnDemoLabel : public TLabel {
  QN_CLASS(TQnDemoLabel)
public:
  explicit TQnDemoLabel(TComponent* AOwner);
  ~TQnDemoLabel() override;

  TQnIntegerSinkPin* InputPin() const { return FInputPin; }
  TQnBoolSinkPin* VisibleInputPin() const { return FVisibleInputPin; }
  TQnBoolSinkPin* EnableInputPin() const { return FEnableInputPin; }

private:
  void InputDataChange(TQnPin* Sender, int32_t AValue);
  void VisibleDataChange(TQnPin* Sender, bool AValue);
  void EnableDataChange(TQnPin* Sender, bool AValue);

  TQnIntegerSinkPin* FInputPin;
  TQnBoolSinkPin* FVisibleInputPin;
  TQnBoolSinkPin* FEnableInputPin;
};

inline const TPropInfo TQnDemoLabelProps[] = {
    Property<&TQnDemoLabel::InputPin>("InputPin"),
    Property<&TQnDemoLabel::VisibleInputPin>("VisibleInputPin"),
    Property<&TQnDemoLabel::EnableInputPin>("EnableInputPin"),
};
QN_DEFINE_CLASS_PROPS(TQnDemoLabel, TLabel, TQnDemoLabelProps);
