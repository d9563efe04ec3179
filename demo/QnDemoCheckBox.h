// TQnDemoCheckBox: a check box whose checked state is shared, through its Boolean state pin, with
// every other member of the pin's state link.
#pragma once

#include "host/forms/StdControls.h"
#include "stdtypes/QnStdTypes.h"

class TQnDemoCheckBox : public QnHost::TCheckBox {
  QN_CLASS(TQnDemoCheckBox)
public:
  explicit TQnDemoCheckBox(QnHost::TComponent* AOwner);
  ~TQnDemoCheckBox() override;

  // Fires the user's click event, then hands the checked state to the state pin. A change that
  // came through the link is reported as a click too; the pin holds that value already and sends
  // nothing.
  void Click() override;

  TQnBoolStatePin* StatePin() const { return FStatePin; }

private:
  void StateDataChange(TQnPin* Sender, bool AValue);

  TQnBoolStatePin* FStatePin;
};

inline const QnHost::TPropInfo TQnDemoCheckBoxProps[] = {
    QnHost::Property<&TQnDemoCheckBox::StatePin>("StatePin"),
};
QN_DEFINE_CLASS_PROPS(TQnDemoCheckBox, QnHost::TCheckBox, TQnDemoCheckBoxProps);
