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
class TFuzzMux : public TComponent {
  QN_CLASS(TFuzzMux)
public:
  explicit TFuzzMux(TComponent* AOwner)
      : TComponent(AOwner), Pins(New<TQnPinList>(this, true)),
        FloatPin(New<TQnFloatSinkPin>(this, TQnFloatChangeEvent(), nullptr)),
        RealPin(New<TQnRealSourcePin>(this)) {}
  ~TFuzzMux() override {
    Free(RealPin);
    Free(FloatPin);
    Free(Pins);
  }

  TQnPinList* Pins;
  TQnFloatSinkPin* FloatPin;
  TQnRealSourcePin* RealPin;
};
inline const TPropInfo TFuzzMuxProps[] = {
    Property<&TFuzzMux::Pins>("Pins"),
    Property<&TFuzzMux::FloatPin>("FloatPin"),
    Property<&TFuzzMux::RealPin>("RealPin"),
};
QN_DEFINE_CLASS_PROPS(TFuzzMux, TComponent, TFuzzMuxProps);
