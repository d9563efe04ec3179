#include "pins/links/internal/QnPinReferences.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/core/internal/QnSmallVector.h"
#include "pins/links/QnBasicPin.h"
#include "pins/links/internal/QnPinRegistry.h"

#include <algorithm>
#include <cstdint>

void QnNoteReference(TQnBasicPin* A, TQnBasicPin* B) {
  if (!A || !B || A == B) return;
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  // Looked for among the references of the pin that has fewer: a sink of a source with
  // thousands of sinks has one or two.
  TQnBasicPin* Fewer = A->FReferences.size() <= B->FReferences.size() ? A : B;
  TQnBasicPin* Other = Fewer == A ? B : A;
  for (const TQnPinReference& Reference : Fewer->FReferences)
    if (Reference.Pin == Other) return;
  const auto AtA = static_cast<uint32_t>(A->FReferences.size());
  const auto AtB = static_cast<uint32_t>(B->FReferences.size());
  A->FReferences.push_back({B, AtB});
  B->FReferences.push_back({A, AtA});
}

void QnDropReferences(TQnBasicPin* APin) {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  for (const TQnPinReference& Reference : APin->FReferences) {
    // The other pin's last entry takes the place of the one naming APin, and the pin that entry
    // names learns its new place.
    TQnCompactVector<TQnPinReference>& List = Reference.Pin->FReferences;
    const TQnPinReference Last = List.back();
    if (Reference.At != List.size() - 1) {
      List[Reference.At] = Last;
      Last.Pin->FReferences[Last.At].At = Reference.At;
    }
    List.pop_back();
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
    for (const TQnPinReference& Reference : APin->FReferences)
      if (Reference.Pin != AlsoPin) Pins.push_back(Reference.Pin);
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
