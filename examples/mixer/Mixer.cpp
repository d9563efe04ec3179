#include "Mixer.h"

#include <iostream>
#include <numeric>

using namespace QnHost;

// [guide:pinlist]
TMixer::TMixer(TComponent* AOwner)
    : TComponent(AOwner), FOutput(New<TQnRealSourcePin>(this)),
      FEnabled(New<TQnBoolStatePin>(this, TQnBoolChangeEvent::Of<&TMixer::EnabledChange>(this),
                                    nullptr)) {
  // One input at first, at most eight; the list makes and destroys them through the callbacks.
  FInputs = New<TQnPinListOwner>(this, 1, 8, TQnPinCreateFunction::Of<&TMixer::CreateInput>(this),
                                 TQnPinDestroyFunction::Of<&TMixer::DestroyInput>(this));
}

TMixer::~TMixer() {
  FreeAndNil(FInputs); // destroys the inputs through DestroyInput
  Free(FEnabled);
  Free(FOutput);
}

TQnPin* TMixer::CreateInput(TQnPinList*) {
  FValues.push_back(0);
  auto* Input =
      New<TQnRealSinkPin>(this, TQnRealChangeEvent::Of<&TMixer::InputChange>(this), nullptr);
  FOutput->FunctionSources()->Add(Input); // the output depends on every input
  return Input;
}

// The list removes its last pin; the list frees it after this call.
void TMixer::DestroyInput(TQnPinList*, TQnBasicPin*) {
  FValues.pop_back();
}
// [guide:pinlist end]

TQnRealSinkPin* TMixer::Input(int Index) const {
  return ObjectAs<TQnRealSinkPin>(FInputs->GetPin(Index));
}

void TMixer::InputChange(TQnPin* Sender, double AValue) {
  const int Index = FInputs ? FInputs->IndexOf(Sender) : -1;
  if (Index < 0) return; // not one of the inputs (yet)
  FValues[static_cast<size_t>(Index)] = AValue;
  SendAverage();
}

// Reported for every value received, also the same one again (as members join).
void TMixer::EnabledChange(TQnPin*, bool AValue) {
  if (AValue == FIsEnabled) return;
  FIsEnabled = AValue;
  std::cout << Name() << (AValue ? " enabled" : " disabled") << '\n';
  SendAverage();
}

void TMixer::SendAverage() {
  if (!FIsEnabled || FValues.empty()) return;
  const double Average =
      std::accumulate(FValues.begin(), FValues.end(), 0.0) / static_cast<double>(FValues.size());
  std::cout << Name() << " sends the average of " << FValues.size() << " inputs: " << Average
            << '\n';
  FOutput->SetValue(Average);
}
