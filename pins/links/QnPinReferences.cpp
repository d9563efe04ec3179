#include "pins/links/internal/QnPinReferences.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/core/internal/QnSmallVector.h"
#include "pins/links/QnBasicPin.h"
#include "pins/links/internal/QnPinRegistry.h"

#include <algorithm>
#include <cstdint>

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
  // Most pins are referred to by a few others: those are gathered and ordered with no heap
  // allocation, which freeing a form would otherwise pay for every pin.
  constexpr std::size_t InlineCount = 16;
  TQnSmallVector<TQnBasicPin*, InlineCount> Pins;
  {
    TQnCriticalSectionGuard Guard(QnRegistrySection());
    Pins.push_back(APin);
    if (AlsoPin && AlsoPin != APin) Pins.push_back(AlsoPin);
    for (const TQnPinReference* Reference : APin->FReferences) {
      TQnBasicPin* Other = Reference->Pin[1 - SideOf(Reference, APin)];
      if (Other != AlsoPin) Pins.push_back(Other);
    }
    // In registry order, as a walk over the whole registry would tell them; a pin that is not
    // registered (after the framework's end) keeps its place at the end.
    const auto Earlier = [](TQnBasicPin* L, TQnBasicPin* R) {
      return static_cast<uint32_t>(L->FRegistryEntry.Slot) <
             static_cast<uint32_t>(R->FRegistryEntry.Slot);
    };
    if (Pins.size() <= InlineCount) {
      // Insertion sort: stable, like the sort below, and with no buffer of its own.
      for (std::size_t I = 1; I < Pins.size(); ++I)
        for (std::size_t J = I; J > 0 && Earlier(Pins[J], Pins[J - 1]); --J)
          std::swap(Pins[J - 1], Pins[J]);
    } else {
      std::stable_sort(Pins.begin(), Pins.end(), Earlier);
    }
    for (TQnBasicPin* Pin : Pins)
      ++Pin->FRegistryVisits;
  }
  struct TVisitsEnd {
    const TQnSmallVector<TQnBasicPin*, InlineCount>& Pins;
    ~TVisitsEnd() {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      for (TQnBasicPin* Pin : Pins)
        --Pin->FRegistryVisits;
    }
  } End{Pins};
  for (TQnBasicPin* Pin : Pins)
    Visit(Context, Pin);
}
