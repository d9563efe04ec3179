// TThermostat: a component that switches the heating on while the temperature it receives is
// below its set point, and off again once the temperature reaches it.
#pragma once

// [guide:component]
#include "host/classes/Component.h"  // QnHost::TComponent
#include "host/classes/Properties.h" // Property, QN_DEFINE_CLASS_PROPS
#include "stdtypes/QnStdTypes.h"     // the typed pins

class TThermostat : public QnHost::TComponent {
  QN_CLASS(TThermostat)
public:
  explicit TThermostat(QnHost::TComponent* AOwner);
  ~TThermostat() override;

  // The pins, published below, so that a stored form can name and link them.
  TQnRealSinkPin* Temperature() const { return FTemperature; }
  TQnBoolSourcePin* Heating() const { return FHeating; }

  // The temperature in degrees Celsius below which the heating runs.
  double SetPoint() const { return FSetPoint; }
  void SetSetPoint(double Value) { FSetPoint = Value; }

private:
  void TemperatureChange(TQnPin* Sender, double AValue);

  TQnRealSinkPin* FTemperature;
  TQnBoolSourcePin* FHeating;
  double FSetPoint = 20.0;
};

// The published properties, in the order a stored form lists them.
inline const QnHost::TPropInfo TThermostatProps[] = {
    QnHost::Property<&TThermostat::Temperature>("Temperature"),
    QnHost::Property<&TThermostat::Heating>("Heating"),
    QnHost::Property<&TThermostat::SetPoint, &TThermostat::SetSetPoint>("SetPoint", 20.0),
};
QN_DEFINE_CLASS_PROPS(TThermostat, QnHost::TComponent, TThermostatProps);
// [guide:component end]
