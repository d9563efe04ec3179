// Linking pins by name for editors and other callers: a sink to the source a name gives, a state
// pin to a candidate of its form, and the text a sink's link shows.
#include "pins/links/QnSinkPin.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/persist/internal/QnLinkValues.h"
#include "pins/persist/internal/QnPinLookup.h"
#include "pins/state/QnStatePin.h"

using namespace QnHost;

bool TQnSinkPin::TryLinkTo(TComponent*, const std::string& Source, const std::string& SourceName,
                           bool) {
  auto Section = WriteSection();
  if (Source == "nil") {
    Disconnect();
    return true;
  }
  return Connect(FindLinkedPin(this, ptSource, Source, SourceName));
}

std::string TQnSinkPin::GetLinkStr() {
  auto Section = ReadSection();
  if (!FRealSourcePin) return {};
  return FRealSourcePin->GetFullName(FRealSourcePin->GetRootName() != GetRootName());
}

bool TQnStatePin::TryLinkTo(TComponent* Root, const std::string& SinkName) {
  if (SinkName.empty()) {
    Disconnect();
    return true;
  }
  auto Section = WriteSection();
  TComponent* OwnRoot = RootComponent(FOwner);
  TComponent* Given = RootComponent(Root);
  TQnNamedPinList Candidates;
  bool Whole;
  if (Given && Given != OwnRoot)
    Whole = CollectLinkablePins(Candidates, Given, this, lfCompatible, Given->Name(), ".");
  else
    Whole = !OwnRoot || CollectLinkablePins(Candidates, OwnRoot, this, lfCompatible, "", ".");
  // A collection cut short may have missed the pin named, which then counts as linked.
  bool Result = !Whole;
  const std::string OwnRootName = OwnRoot ? OwnRoot->Name() + "." : std::string();
  for (const TQnNamedPin& Candidate : Candidates)
    if (Candidate.Name == SinkName || OwnRootName + Candidate.Name == SinkName) {
      Connect(Candidate.Pin);
      return true;
    }
  return Result;
}
