// The colour example: a colour source linked to a colour sink directly and to a real sink through
// the converter the framework puts between them; an integer source, which has no converter to
// colours, is refused.
#include "Colour.h"

#include <iostream>

namespace {

struct TPanel : TComponent {
  using TComponent::TComponent;
  void ColourChange(TQnPin*, TColour AValue) {
    std::cout << "swatch: " << int(AValue.R) << ' ' << int(AValue.G) << ' ' << int(AValue.B)
              << '\n';
  }
  void BrightnessChange(TQnPin*, double AValue) { std::cout << "meter: " << AValue << '\n'; }
};

} // namespace

int main() {
  StartQnStdTypesUnit();
  RegisterColourType();

  TPanel* Panel = New<TPanel>(nullptr);
  auto* Lamp = New<TColourSourcePin>(Panel);
  auto* Swatch =
      New<TColourSinkPin>(Panel, TColourChangeEvent::Of<&TPanel::ColourChange>(Panel), nullptr);
  auto* Meter =
      New<TQnRealSinkPin>(Panel, TQnRealChangeEvent::Of<&TPanel::BrightnessChange>(Panel), nullptr);
  auto* Counter = New<TQnIntegerSourcePin>(Panel);

  // [guide:use]
  Swatch->Connect(Lamp);
  Meter->Connect(Lamp); // through a TColourToRealConverter
  std::cout << "meter linked through " << Meter->GetFormatConverter()->ClassName() << '\n';
  Lamp->SetValue({255, 128, 0});
  Lamp->SetValue({0, 0, 255});
  if (!Swatch->Connect(Counter)) std::cout << "swatch refuses the integer source\n";
  // [guide:use end]

  for (TQnPin* Pin : std::initializer_list<TQnPin*>{Counter, Meter, Swatch, Lamp})
    Free(Pin);
  Free(Panel);
  return 0;
}
