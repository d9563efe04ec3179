// TSensor and THeater: the two ends the thermostat sits between. The sensor sends the
// temperatures it is given; the heater prints when it is switched.
#pragma once

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "stdtypes/QnStdTypes.h"

#include <iostream>

class TSensor : public TComponent {
  QN_CLASS(TSensor)
public:
  explicit TSensor(TComponent* AOwner)
      : TComponent(AOwner), FReading(New<TQnRealSourcePin>(this)) {}
  ~TSensor() override { Free(FReading); }

  TQnRealSourcePin* Reading() const { return FReading; }

private:
  TQnRealSourcePin* FReading;
};

inline const TPropInfo TSensorProps[] = {Property<&TSensor::Reading>("Reading")};
QN_DEFINE_CLASS_PROPS(TSensor, TComponent, TSensorProps);

class THeater : public TComponent {
  QN_CLASS(THeater)
public:
  explicit THeater(TComponent* AOwner)
      : TComponent(AOwner),
        FPower(New<TQnBoolSinkPin>(this, TQnBoolChangeEvent::Of<&THeater::PowerChange>(this),
                                   nullptr)) {}
  ~THeater() override { Free(FPower); }

  TQnBoolSinkPin* Power() const { return FPower; }

private:
  void PowerChange(TQnPin*, bool AValue) {
    std::cout << Name() << " switched " << (AValue ? "on" : "off") << '\n';
  }

  TQnBoolSinkPin* FPower;
};

inline const TPropInfo THeaterProps[] = {Property<&THeater::Power>("Power")};
QN_DEFINE_CLASS_PROPS(THeater, TComponent, THeaterProps);
