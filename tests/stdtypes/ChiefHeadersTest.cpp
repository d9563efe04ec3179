// The two chief headers are all a component writer includes: the component that opens
// pins/QnPins.h, linked between a source and a sink, delivers with no host header named here; so
// does the README's taste, which scripts/guide-snippets.py keeps the code below.
#include "pins/QnPins.h"
#include "stdtypes/QnStdTypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QnHost;

namespace {

// The example of pins/QnPins.h, as it stands there (its using line is the one above).
class TDoubler : public TComponent {
public:
  explicit TDoubler(TComponent* AOwner)
      : TComponent(AOwner), FOutput(New<TQnIntegerSourcePin>(this)),
        FInput(New<TQnIntegerSinkPin>(this, TQnIntegerChangeEvent::Of<&TDoubler::Changed>(this),
                                      nullptr)) {}
  ~TDoubler() override {
    Free(FInput);
    Free(FOutput);
  }
  void Changed(TQnPin*, int32_t AValue) { FOutput->SetValue(2 * AValue); }
  TQnIntegerSourcePin* FOutput;
  TQnIntegerSinkPin* FInput;
};

// Keeps every value its sink reports.
class TRecorder : public TComponent {
public:
  explicit TRecorder(TComponent* AOwner)
      : TComponent(AOwner),
        FInput(New<TQnIntegerSinkPin>(this, TQnIntegerChangeEvent::Of<&TRecorder::Changed>(this),
                                      nullptr)) {}
  ~TRecorder() override { Free(FInput); }
  void Changed(TQnPin*, int32_t AValue) { Values.push_back(AValue); }
  TQnIntegerSinkPin* FInput;
  std::vector<int32_t> Values;
};

TEST(ChiefHeaders, ASourceALinkAndADeliveryThroughTheExampleComponent) {
  TComponent* Root = New<TComponent>(nullptr);
  TQnIntegerSourcePin* Source = New<TQnIntegerSourcePin>(Root);
  auto* Doubler = New<TDoubler>(Root);
  auto* Recorder = New<TRecorder>(Root);

  ASSERT_TRUE(Doubler->FInput->Connect(Source));
  ASSERT_TRUE(Recorder->FInput->Connect(Doubler->FOutput));
  Source->SetValue(21);
  EXPECT_EQ(Doubler->FInput->Value(), 21);
  // The link to the doubler's output brought its current value, 0; the delivery brought 42.
  EXPECT_EQ(Recorder->Values, (std::vector<int32_t>{0, 42}));

  Free(Source);
  Free(Root);
}

// The component of the README's taste: it shows each value it receives.
class TPanel : public TComponent {
public:
  using TComponent::TComponent;
  void Show(TQnPin*, double AValue) { Shown.push_back(AValue); }
  std::vector<double> Shown;
};

TEST(ChiefHeaders, TheReadmeTasteDeliversWhatItsCommentsSay) {
  auto* Panel = New<TPanel>(nullptr);
  // The README's width, not the file's: the lines are the README's own.
  // clang-format off
  // [guide:taste]
  using namespace QnHost;                      // New, Free, TComponent: the host layer's names
  StartQnStdTypesUnit();                       // once, before any pin is made
  auto* Sensor = New<TQnRealSourcePin>(Panel); // sends real values
  auto* Display = New<TQnRealSinkPin>(Panel, TQnRealChangeEvent::Of<&TPanel::Show>(Panel), nullptr);
  Display->Connect(Sensor); // linked: Panel->Show receives the sensor's current value, 0
  Sensor->SetValue(21.5);   // Panel->Show receives 21.5
  // [guide:taste end]
  // clang-format on
  EXPECT_EQ(Panel->Shown, (std::vector<double>{0, 21.5}));
  Free(Display);
  Free(Sensor);
  Free(Panel);
}

} // namespace
