// TQnDemoAdd: a non-visual component that sums the last integer received on each of its input
// pins (1 to 100 of them, in a pin list it owns) and sends the sum out of its output pin.
#pragma once

#include "host/classes/Component.h"
#include "pins/lists/QnPinListOwner.h"
#include "stdtypes/QnStdTypes.h"

#include <cstdint>
#include <vector>

class TQnDemoAdd : public QnHost::TComponent {
  QN_CLASS(TQnDemoAdd)
public:
  explicit TQnDemoAdd(QnHost::TComponent* AOwner);
  ~TQnDemoAdd() override;

  TQnIntegerSourcePin* OutputPin() const { return FOutputPin; }
  TQnPinListOwner* InputPins() const { return FInputPins; }
  // The last value received on each input pin, at the pin's index in InputPins.
  const std::vector<int32_t>& DataArray() const { return FDataArray; }

private:
  // The pin list's callbacks: a new input pin for the end of the list, and the last one going.
  TQnPin* CreateInputPin(TQnPinList* APinListOwner);
  void DestroyInputPin(TQnPinList* APinListOwner, TQnBasicPin* APin);
  void InputDataChange(TQnPin* Sender, int32_t AValue);

  TQnIntegerSourcePin* FOutputPin;
  TQnPinListOwner* FInputPins = nullptr;
  std::vector<int32_t> FDataArray;
};

inline const QnHost::TPropInfo TQnDemoAddProps[] = {
    QnHost::Property<&TQnDemoAdd::OutputPin>("OutputPin"),
    QnHost::Property<&TQnDemoAdd::InputPins>("InputPins"),
};
QN_DEFINE_CLASS_PROPS(TQnDemoAdd, QnHost::TComponent, TQnDemoAddProps);
