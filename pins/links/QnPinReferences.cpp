#include "pins/links/internal/QnPinReferences.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/links/QnBasicPin.h"
#include "pins/links/internal/QnPinRegistry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// One reference between two pins, listed by both; At[i] is its place in Pin[i]'s list, so that
// either end drops it in O(1).
struct TQnPinReference {
  TQnBasicPin* Pin[2];
  uint32_t At[2];
};

namespace {
int SideOf(const TQnPinReference* Reference, const TQnBasicPin* APin) {
  return Reference->Pin[0] == APin ? 0 : 1;
}
} // namespace

void QnNoteReference(TQnBasicPin* A, TQnBasicPin* B) {
  if (!A || !B || A == B) return;
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  // Looked for among the references of the pin that has fewer: a sink of a source with
  // thousands of sinks has one or two.
  TQnBasicPin* Fewer = A->FReferences.size() <= B->FReferences.size() ? A : B;
  TQnBasicPin* Other = Fewer == A ? B : A;
  for (const TQnPinReference* Reference : Fewer->FReferences)
    if (Reference->Pin[1 - SideOf(Reference, Fewer)] == Other) return;
  auto* Reference = new TQnPinReference{
      {A, B},
      {static_cast<uint32_t>(A->FReferences.size()), static_cast<uint32_t>(B->FReferences.size())}};
  A->FReferences.push_back(Reference);
  B->FReferences.push_back(Reference);
}

void QnDropReferences(TQnBasicPin* APin) {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  for (TQnPinReference* Reference : APin->FReferences) {
    const int Side = 1 - SideOf(Reference, APin);
    TQnBasicPin* Other = Reference->Pin[Side];
    // The other pin's last reference takes the place of this one.
    TQnCompactVector<TQnPinReference*>& List = Other->FReferences;
    TQnPinReference* Last = List.back();
    List[Reference->At[Side]] = Last;
    Last->At[SideOf(Last, Other)] = Reference->At[Side];
    List.pop_back();
    delete Reference;
  }
  APin->FReferences.clear();
}

void ForEachReferringPin(TQnBasicPin* APin, TQnBasicPin* AlsoPin,
                         void (*Visit)(void* Context, TQnBasicPin* Pin), void* Context) {
  std::vector<TQnBasicPin*> Pins;
  {
    TQnCriticalSectionGuard Guard(QnRegistrySection());
    Pins.reserve(APin->FReferences.size() + 2);
    Pins.push_back(APin);
    if (AlsoPin && AlsoPin != APin) Pins.push_back(AlsoPin);
    for (const TQnPinReference* Reference : APin->FReferences) {
      TQnBasicPin* Other = Reference->Pin[1 - SideOf(Reference, APin)];
      if (Other != AlsoPin) Pins.push_back(Other);
    }
    // In registry order, as a walk over the whole registry would tell them; a pin that is not
    // registered (after the framework's end) keeps its place at the end.
    std::stable_sort(Pins.begin(), Pins.end(), [](TQnBasicPin* L, TQnBasicPin* R) {
      return static_cast<uint32_t>(L->FRegistryEntry.Slot) <
             static_cast<uint32_t>(R->FRegistryEntry.Slot);
    });
    for (TQnBasicPin* Pin : Pins)
      ++Pin->FRegistryVisits;
  }
  struct TVisitsEnd {
    std::vector<TQnBasicPin*>& Pins;
    ~TVisitsEnd() {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      for (TQnBasicPin* Pin : Pins)
        --Pin->FRegistryVisits;
    }
  } End{Pins};
  for (TQnBasicPin* Pin : Pins)
    Visit(Context, Pin);
}
