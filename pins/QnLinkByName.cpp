// Linking pins by name for editors and other callers: a sink to the source a name gives, a state
// pin to a candidate of its form, and the text a sink's link shows.
#include "pins/QnLinkValues.h"
#include "pins/QnSinkPin.h"

bool TQnSinkPin::TryLinkTo(TComponent*, const std::string& Soutce, const std::string& SoutceName,
                           bool) {
  auto Section = WriteSection();
  if (Soutce == "nil") {
    Disconnect();
    return true;
  }
  return Connect(FindLinkedPin(this, ptSource, Soutce, SoutceName));
}

std::string TQnSinkPin::GetLinkStr() {
  auto Section = ReadSection();
  if (!FRealSourcePin) return {};
  return FRealSourcePin->GetFullName(FRealSourcePin->GetRootName() != GetRootName());
}
