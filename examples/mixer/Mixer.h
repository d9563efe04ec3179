// TMixer: a component that sends the average of the real values on its inputs, a pin list whose
// length is set at run time, while its Enabled state pin is on.
#pragma once

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "pins/QnPins.h"
#include "stdtypes/QnStdTypes.h"

#include <vector>

class TMixer : public QnHost::TComponent {
  QN_CLASS(TMixer)
public:
  explicit TMixer(QnHost::TComponent* AOwner);
  ~TMixer() override;

  TQnPinListOwner* Inputs() const { return FInputs; }
  TQnRealSourcePin* Output() const { return FOutput; }
  TQnBoolStatePin* Enabled() const { return FEnabled; }
  // The input at Index as its pin class.
  TQnRealSinkPin* Input(int Index) const;

private:
  // [guide:pinlist-callbacks]
  TQnPin* CreateInput(TQnPinList* AList);
  void DestroyInput(TQnPinList* AList, TQnBasicPin* APin);
  // [guide:pinlist-callbacks end]
  void InputChange(TQnPin* Sender, double AValue);
  void EnabledChange(TQnPin* Sender, bool AValue);
  void SendAverage();

  TQnRealSourcePin* FOutput;
  TQnBoolStatePin* FEnabled;
  TQnPinListOwner* FInputs = nullptr;
  std::vector<double> FValues; // the last value of each input, at its index
  bool FIsEnabled = false;
};

inline const QnHost::TPropInfo TMixerProps[] = {
    QnHost::Property<&TMixer::Inputs>("Inputs"),
    QnHost::Property<&TMixer::Output>("Output"),
    QnHost::Property<&TMixer::Enabled>("Enabled"),
};
QN_DEFINE_CLASS_PROPS(TMixer, QnHost::TComponent, TMixerProps);
