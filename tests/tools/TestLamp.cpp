// A component class in a shared library of its own, for qnform --load: a lamp with a Boolean input
// pin, registered when the library loads. It links against nothing: the symbols of the libraries
// come from the program that loads it.
#include "host/classes/ClassRegistry.h"
#include "host/classes/Properties.h"
#include "stdtypes/QnStdTypes.h"

using namespace QnHost;

class TQnTestLamp : public TComponent {
  QN_CLASS(TQnTestLamp)
public:
  explicit TQnTestLamp(TComponent* AOwner)
      : TComponent(AOwner), FLightPin(New<TQnBoolSinkPin>(this, TQnBoolChangeEvent(), nullptr)) {}
  ~TQnTestLamp() override { Free(FLightPin); }
  TQnBoolSinkPin* LightPin() const { return FLightPin; }

private:
  TQnBoolSinkPin* FLightPin;
};
inline const TPropInfo TQnTestLampProps[] = {Property<&TQnTestLamp::LightPin>("LightPin")};
QN_DEFINE_CLASS_PROPS(TQnTestLamp, TComponent, TQnTestLampProps);

namespace {
const bool Registered = (RegisterClasses<TQnTestLamp>(), true);
} // namespace
