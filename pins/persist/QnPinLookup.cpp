#include "pins/persist/internal/QnPinLookup.h"

#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/lists/QnPinList.h"
#include "pins/persist/internal/QnUnloadedPin.h"

#include "host/classes/Properties.h"
#include "host/system/SysUtils.h"

#include <algorithm>

using namespace QnHost;

namespace {
// The form a pin belongs to. A placeholder that is an entry of a pin list belongs to its list's
// form (and goes with it), so that another instance of that form does not take it for its own.
TComponent* FormOf(TQnBasicPin* APin) {
  if (auto* Placeholder = ObjectAs<TQnUnloadedPin>(APin); Placeholder && Placeholder->OwnedByList())
    return Placeholder->Root();
  return APin->GetRoot();
}
} // namespace

// Only the pins indexed under one of the names a match can have are asked, in list order: the
// requested name, or the names a pin's full name would have without its root form when that
// full name is the requested one or the requested one without its root form.
TQnBasicPin* TQnBasicPinList::GetByIdentName(TComponent* ARoot, const std::string& APinName) const {
  const std::string Shortened = WithoutRootPart(APinName);
  const TQnHeldPins Candidates(this, {APinName, Shortened, WithoutRootPart(Shortened)}, false);
  for (TQnBasicPin* Pin : Candidates.Pins()) {
    TComponent* Root = FormOf(Pin);
    const std::string Full = Pin->GetFullIdentName(true);
    const auto Dot = Full.find('.');
    const bool SameRootName =
        ARoot && (Dot == std::string::npos ? std::string() : Full.substr(0, Dot)) == ARoot->Name();
    bool Matches;
    if (Root && ARoot && Root != ARoot) {
      // A root of the same name is another instance of the form: its pins are not meant.
      Matches = !SameRootName && Full == APinName;
    } else {
      Matches = ((!ARoot || SameRootName) && WithoutRootPart(Full) == APinName) ||
                Full == APinName || Full == Shortened;
    }
    if (Matches) return Pin;
  }
  return nullptr;
}

TQnBasicPin* TQnBasicPinList::GetByDisplayName(TComponent* ARoot,
                                               const std::string& APinName) const {
  const TQnHeldPins Candidates(this, {APinName, WithoutRootPart(APinName)}, true);
  for (TQnBasicPin* Pin : Candidates.Pins()) {
    TComponent* Root = FormOf(Pin);
    if (Root && ARoot && Root != ARoot) continue;
    const std::string Full = Pin->GetFullName(true);
    if (Full == APinName || WithoutRootPart(Full) == APinName) return Pin;
  }
  return nullptr;
}

TQnBasicPin* TQnInternalPinList::GetByNameCreate(TComponent* ARoot, TQnPinType AType,
                                                 const std::string& APinIdentName,
                                                 const std::string& APinDisplayName,
                                                 const std::string& ACreatedFrom) {
  if (APinIdentName.empty()) return nullptr;
  if (TQnBasicPin* Pin = GetByIdentName(ARoot, APinIdentName)) return Pin;
  if (TQnBasicPin* Pin = GetByDisplayName(ARoot, APinDisplayName)) return Pin;
  return New<TQnUnloadedPin>(ARoot, AType, APinIdentName, APinDisplayName, ACreatedFrom);
}

namespace {
constexpr int MaxCollectDepth = 20;

bool CollectFrom(TObject* AObject, std::string_view AClassName, TQnNamedPinList& AList,
                 bool AIdentNames, const std::string& APrefix,
                 std::vector<const TObject*>& AVisited, int ADepth) {
  if (ADepth > MaxCollectDepth) return false;
  if (auto* Component = ObjectAs<TComponent>(AObject); Component && Component->IsDestroying())
    return true;
  try {
    for (const TPropInfo* Prop : GetPropList(AObject->ClassType())) {
      if (Prop->Kind != TPropKind::pkClass) continue;
      TObject* Value = std::get<TObject*>(Prop->Get(AObject));
      if (!Value) continue;
      const std::string Path = APrefix + Prop->Name;
      if (auto* Pin = ObjectAs<TQnBasicPin>(Value); Pin && IsClassNamed(Pin, AClassName)) {
        AList.push_back({Path, Pin});
      } else if (auto* List = ObjectAs<TQnPinList>(Value)) {
        for (int J = 0; J < List->Count(); ++J)
          if (TQnBasicPin* Item = List->GetPin(J); Item && IsClassNamed(Item, AClassName))
            AList.push_back(
                {Path + (AIdentNames ? "._Pin" + IntToStr(J) : "." + List->GetPinName(J)), Item});
      } else if (Value->InheritsFrom(&TPersistent::ClassInfo) &&
                 !Value->InheritsFrom(&TComponent::ClassInfo) &&
                 std::find(AVisited.begin(), AVisited.end(), Value) == AVisited.end()) {
        // What a nested walk reports does not change this walk's result.
        AVisited.push_back(Value);
        CollectFrom(Value, AClassName, AList, AIdentNames, Path + ".", AVisited, ADepth + 1);
      }
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool Accepts(TQnBasicPin* APin, TQnBasicPin* ACandidate, uint8_t AFlags) {
  if (!(AFlags & lfCompatible)) return APin->CanConnectTo(ACandidate, true);
  return APin->IsCompatible(ACandidate, true) &&
         !((AFlags & lfNoDirectDepends) && APin->DirectDependsOn(ACandidate));
}
} // namespace

bool CollectPins(TObject* AObject, std::string_view AClassName, TQnNamedPinList& AList,
                 bool AIdentNames) {
  std::vector<const TObject*> Visited;
  return CollectFrom(AObject, AClassName, AList, AIdentNames, std::string(), Visited, 0);
}

bool CollectLinkablePins(TQnNamedPinList& AList, TComponent* AComponent, TQnBasicPin* APin,
                         uint8_t AFlags, const std::string& APrefix,
                         const std::string& ASeparator) {
  bool Result = true;
  TQnNamedPinList Found;
  for (int I = 0; I < AComponent->ComponentCount(); ++I) {
    TComponent* Owned = AComponent->Components(I);
    Found.clear();
    const bool Whole = CollectPins(Owned, "TQnPin", Found, AFlags & lfIdentNames);
    for (const TQnNamedPin& Entry : Found) {
      if (Entry.Pin->GetOwner() != Owned || !Accepts(APin, Entry.Pin, AFlags)) continue;
      std::string Name = Owned->Name() + ASeparator + Entry.Name;
      AList.push_back({APrefix.empty() ? Name : APrefix + ASeparator + Name, Entry.Pin});
    }
    if (!Whole) Result = false;
    if (Owned->ComponentCount() > 0 &&
        !CollectLinkablePins(AList, Owned, APin, AFlags, APrefix, ASeparator))
      Result = false;
  }
  return Result;
}
