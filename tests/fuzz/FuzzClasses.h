// The classes a fuzzed form may name beside the demo components: a root that reads only the text
// it is given, and a component with a plain pin list and pins that need a format converter.
#pragma once

#include "demo/Unit1.h"
#include "pins/lists/QnPinList.h"
#include "stdtypes/QnStdTypes.h"

// A TForm1 that does not read the demo's stored form when made.
class TFuzzRoot : public TForm1 {
  QN_CLASS(TFuzzRoot)
public:
  using TForm1::TForm1;
};
QN_DEFINE_CLASS(TFuzzRoot, TForm1);

// A plain pin list that starts empty and owns the pins put into it, a float sink that an integer
// source reaches through a converter, and a real source.
class TFuzzMux : public QnHost::TComponent {
  QN_CLASS(TFuzzMux)
public:
  explicit TFuzzMux(QnHost::TComponent* AOwner)
      : QnHost::TComponent(AOwner), Pins(QnHost::New<TQnPinList>(this, true)),
        FloatPin(QnHost::New<TQnFloatSinkPin>(this, TQnFloatChangeEvent(), nullptr)),
        RealPin(QnHost::New<TQnRealSourcePin>(this)) {}
  ~TFuzzMux() override {
    QnHost::Free(RealPin);
    QnHost::Free(FloatPin);
    QnHost::Free(Pins);
  }

  TQnPinList* Pins;
  TQnFloatSinkPin* FloatPin;
  TQnRealSourcePin* RealPin;
};
inline const QnHost::TPropInfo TFuzzMuxProps[] = {
    QnHost::Property<&TFuzzMux::Pins>("Pins"),
    QnHost::Property<&TFuzzMux::FloatPin>("FloatPin"),
    QnHost::Property<&TFuzzMux::RealPin>("RealPin"),
};
QN_DEFINE_CLASS_PROPS(TFuzzMux, QnHost::TComponent, TFuzzMuxProps);
