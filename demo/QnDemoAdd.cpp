#include "demo/QnDemoAdd.h"

#include <algorithm>

using namespace QnHost;

namespace {
constexpr int MinInputPins = 1;
constexpr int MaxInputPins = 100;
} // namespace

// The output pin first: the pin list makes its first input pin at once, and each input pin is
// recorded among the output pin's function sources.
TQnDemoAdd::TQnDemoAdd(TComponent* AOwner)
    : TComponent(AOwner), FOutputPin(New<TQnIntegerSourcePin>(this)) {
  FInputPins = New<TQnPinListOwner>(this, MinInputPins, MaxInputPins,
                                    TQnPinCreateFunction::Of<&TQnDemoAdd::CreateInputPin>(this),
                                    TQnPinDestroyFunction::Of<&TQnDemoAdd::DestroyInputPin>(this));
}

TQnDemoAdd::~TQnDemoAdd() {
  FreeAndNil(FInputPins);
  Free(FOutputPin);
}

TQnPin* TQnDemoAdd::CreateInputPin(TQnPinList* APinListOwner) {
  const auto Index = static_cast<std::size_t>(APinListOwner->Count());
  FDataArray.resize(Index + 1);
  FDataArray[Index] = 0;
  auto* Pin = New<TQnIntegerSinkPin>(
      this, TQnIntegerChangeEvent::Of<&TQnDemoAdd::InputDataChange>(this), nullptr);
  FOutputPin->FunctionSources()->Add(Pin);
  return Pin;
}

// The list removes pins from the end only, so the entry dropped is the going pin's. The sum is
// sent again with the next input.
void TQnDemoAdd::DestroyInputPin(TQnPinList* APinListOwner, TQnBasicPin*) {
  FDataArray.resize(static_cast<std::size_t>(std::max(APinListOwner->Count() - 1, 0)));
}

// A sender that is not one of the input pins has no entry, and its value is ignored.
void TQnDemoAdd::InputDataChange(TQnPin* Sender, int32_t AValue) {
  const int Index = FInputPins ? FInputPins->IndexOf(Sender) : -1;
  if (Index < 0 || static_cast<std::size_t>(Index) >= FDataArray.size()) return;
  FDataArray[static_cast<std::size_t>(Index)] = AValue;
  uint32_t Sum = 0; // unsigned, so that the sum wraps around as a 32-bit integer does
  for (int32_t Value : FDataArray)
    Sum += static_cast<uint32_t>(Value);
  FOutputPin->SetValue(static_cast<int32_t>(Sum));
}
