// TQnDemoButton: a push button that sends a random number from -100 to 99 out of its output pin
// on every click, and shows and enables itself as its two Boolean input pins say.
#pragma once

#include "host/forms/StdControls.h"
#include "stdtypes/QnStdTypes.h"

class TQnDemoButton : public QnHost::TButton {
  QN_CLASS(TQnDemoButton)
public:
  explicit TQnDemoButton(QnHost::TComponent* AOwner);
  ~TQnDemoButton() override;

  // Fires the user's click event, then sends a new draw (only when it differs from the last).
  void Click() override;

  TQnIntegerSourcePin* OutputPin() const { return FOutputPin; }
  TQnBoolSinkPin* VisibleInputPin() const { return FVisibleInputPin; }
  TQnBoolSinkPin* EnableInputPin() const { return FEnableInputPin; }

private:
  void VisibleDataChange(TQnPin* Sender, bool AValue);
  void EnableDataChange(TQnPin* Sender, bool AValue);

  TQnIntegerSourcePin* FOutputPin;
  TQnBoolSinkPin* FVisibleInputPin;
  TQnBoolSinkPin* FEnableInputPin;
};

inline const QnHost::TPropInfo TQnDemoButtonProps[] = {
    QnHost::Property<&TQnDemoButton::OutputPin>("OutputPin"),
    QnHost::Property<&TQnDemoButton::VisibleInputPin>("VisibleInputPin"),
    QnHost::Property<&TQnDemoButton::EnableInputPin>("EnableInputPin"),
};
QN_DEFINE_CLASS_PROPS(TQnDemoButton, QnHost::TButton, TQnDemoButtonProps);
