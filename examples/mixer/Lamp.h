// TLamp: a component with one Boolean state pin, Power, that prints when it goes on or off.
#pragma once

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "stdtypes/QnStdTypes.h"

#include <iostream>

class TLamp : public QnHost::TComponent {
  QN_CLASS(TLamp)
public:
  explicit TLamp(QnHost::TComponent* AOwner)
      : QnHost::TComponent(AOwner),
        FPower(QnHost::New<TQnBoolStatePin>(this, TQnBoolChangeEvent::Of<&TLamp::PowerChange>(this),
                                            nullptr)) {}
  ~TLamp() override { QnHost::Free(FPower); }

  TQnBoolStatePin* Power() const { return FPower; }

  // Switches the lamp, and with it every member of its state link.
  void Switch(bool On) {
    Show(On);
    FPower->SetValue(On);
  }

private:
  // A state pin reports every value it receives, also the same one again (as members join), but
  // not the values its own SetValue sends.
  void PowerChange(TQnPin*, bool AValue) { Show(AValue); }
  void Show(bool On) {
    if (On == FLit) return;
    FLit = On;
    std::cout << Name() << (On ? " on" : " off") << '\n';
  }

  TQnBoolStatePin* FPower;
  bool FLit = false;
};

inline const QnHost::TPropInfo TLampProps[] = {QnHost::Property<&TLamp::Power>("Power")};
QN_DEFINE_CLASS_PROPS(TLamp, QnHost::TComponent, TLampProps);
