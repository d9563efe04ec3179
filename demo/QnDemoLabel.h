// TQnDemoLabel: a text label that shows, in decimal, each integer its input pin receives, and
// shows and enables itself as its two Boolean input pins say.
#pragma once

#include "host/forms/StdControls.h"
#include "stdtypes/QnStdTypes.h"

class TQnDemoLabel : public QnHost::TLabel {
  QN_CLASS(TQnDemoLabel)
public:
  explicit TQnDemoLabel(QnHost::TComponent* AOwner);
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

inline const QnHost::TPropInfo TQnDemoLabelProps[] = {
    QnHost::Property<&TQnDemoLabel::InputPin>("InputPin"),
    QnHost::Property<&TQnDemoLabel::VisibleInputPin>("VisibleInputPin"),
    QnHost::Property<&TQnDemoLabel::EnableInputPin>("EnableInputPin"),
};
QN_DEFINE_CLASS_PROPS(TQnDemoLabel, QnHost::TLabel, TQnDemoLabelProps);
