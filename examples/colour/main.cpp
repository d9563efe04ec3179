// The colour example: a colour source linked to a colour sink directly and to a real sink through
// the converter the framework puts between them; an integer source, which has no converter to
// colours, is refused, and the refusal says why.
#include "Colour.h"

#include "host/classes/Properties.h"
#include "pins/QnPins.h"

#include <iostream>

using namespace QnHost;

namespace {

// A panel with a colour lamp and a counter as sources, and a colour swatch and a brightness
// meter as sinks; it prints what the two sinks receive.
class TPanel : public TComponent {
  QN_CLASS(TPanel)
public:
  explicit TPanel(TComponent* AOwner)
      : TComponent(AOwner), FLamp(New<TColourSourcePin>(this)),
        FCounter(New<TQnIntegerSourcePin>(this)),
        FSwatch(New<TColourSinkPin>(this, TColourChangeEvent::Of<&TPanel::ColourChange>(this),
                                    nullptr)),
        FMeter(New<TQnRealSinkPin>(this, TQnRealChangeEvent::Of<&TPanel::BrightnessChange>(this),
                                   nullptr)) {}
  ~TPanel() override {
    Free(FMeter);
    Free(FSwatch);
    Free(FCounter);
    Free(FLamp);
  }

  TColourSourcePin* Lamp() const { return FLamp; }
  TQnIntegerSourcePin* Counter() const { return FCounter; }
  TColourSinkPin* Swatch() const { return FSwatch; }
  TQnRealSinkPin* Meter() const { return FMeter; }

private:
  void ColourChange(TQnPin*, TColour AValue) {
    std::cout << "swatch: " << int(AValue.R) << ' ' << int(AValue.G) << ' ' << int(AValue.B)
              << '\n';
  }
  void BrightnessChange(TQnPin*, double AValue) { std::cout << "meter: " << AValue << '\n'; }

  TColourSourcePin* FLamp;
  TQnIntegerSourcePin* FCounter;
  TColourSinkPin* FSwatch;
  TQnRealSinkPin* FMeter;
};

const TPropInfo TPanelProps[] = {
    Property<&TPanel::Lamp>("Lamp"),
    Property<&TPanel::Counter>("Counter"),
    Property<&TPanel::Swatch>("Swatch"),
    Property<&TPanel::Meter>("Meter"),
};

} // namespace

QN_DEFINE_CLASS_PROPS(TPanel, TComponent, TPanelProps);

int main() {
  StartQnStdTypesUnit();
  RegisterColourType();

  TComponent* Room = New<TComponent>(nullptr);
  Room->SetName("Room");
  TPanel* Panel = New<TPanel>(Room);
  Panel->SetName("Panel1");
  // [guide:use]
  Panel->Swatch()->Connect(Panel->Lamp());
  Panel->Meter()->Connect(Panel->Lamp()); // through a TColourToRealConverter
  std::cout << "meter linked through " << Panel->Meter()->GetFormatConverter()->ClassName() << '\n';
  Panel->Lamp()->SetValue({255, 128, 0});
  Panel->Lamp()->SetValue({0, 0, 255});
  // [guide:use end]

  // [guide:refusal]
  if (!Panel->Swatch()->Connect(Panel->Counter()))
    std::cout << "refused: " << QnLinkRefusal(Panel->Swatch(), Panel->Counter()).Text << '\n';
  // [guide:refusal end]

  Free(Room); // frees the panel it owns
  return 0;
}
