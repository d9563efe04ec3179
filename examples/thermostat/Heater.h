// TSensor and THeater: the two ends the thermostat sits between. The sensor sends the
// temperatures it is given; the heater prints when it is switched.
#pragma once

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "stdtypes/QnStdTypes.h"

#include <iostream>

class TSensor : public QnHost::TComponent {
  QN_CLASS(TSensor)
public:
  // The sensor measures nothing itself: a caller passes a temperature to SetValue on the Reading
  // pin, which sends it on.
  explicit TSensor(QnHost::TComponent* AOwner)
      : QnHost::TComponent(AOwner), FReading(QnHost::New<TQnRealSourcePin>(this)) {}
  // The sensor owns its pin, so a pointer got from Reading must not be used after the sensor is
  // freed.
  ~TSensor() override { QnHost::Free(FReading); }

  TQnRealSourcePin* Reading() const { return FReading; }

private:
  TQnRealSourcePin* FReading;
};

inline const QnHost::TPropInfo TSensorProps[] = {QnHost::Property<&TSensor::Reading>("Reading")};
QN_DEFINE_CLASS_PROPS(TSensor, QnHost::TComponent, TSensorProps);

class THeater : public QnHost::TComponent {
  QN_CLASS(THeater)
public:
  explicit THeater(QnHost::TComponent* AOwner)
      : QnHost::TComponent(AOwner),
        FPower(QnHost::New<TQnBoolSinkPin>(
            this, TQnBoolChangeEvent::Of<&THeater::PowerChange>(this), nullptr)) {}
  ~THeater() override { QnHost::Free(FPower); }

  TQnBoolSinkPin* Power() const { return FPower; }

private:
  // Keeps no state, so each value the pin reports prints a line. With a set point of 20, 19.75
  // after 18.5 adds none, because the thermostat's source sends only changes.
  void PowerChange(TQnPin*, bool AValue) {
    std::cout << Name() << " switched " << (AValue ? "on" : "off") << '\n';
  }

  TQnBoolSinkPin* FPower;
};

inline const QnHost::TPropInfo THeaterProps[] = {QnHost::Property<&THeater::Power>("Power")};
QN_DEFINE_CLASS_PROPS(THeater, QnHost::TComponent, THeaterProps);
