// What the framework holds alive across forms, for tests that check what a read left behind: the
// pins, placeholders and state links counted, and the placeholders still waiting freed.
#pragma once

#include "pins/core/QnCriticalSection.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/unit/QnUnit.h"

#include <string>

struct TLiveCounts {
  int Pins, Placeholders, StateLinks;
  friend bool operator==(const TLiveCounts&, const TLiveCounts&) = default;
};

inline TLiveCounts LiveCounts() {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return {QnPinRegistry()->Count(), QnPlaceholderList()->Count(),
          QnStateLinkRegistry(false)->Count() + QnStateLinkRegistry(true)->Count()};
}

inline std::string Describe(const TLiveCounts& Counts) {
  return std::to_string(Counts.Pins) + " pins, " + std::to_string(Counts.Placeholders) +
         " placeholders, " + std::to_string(Counts.StateLinks) + " state links";
}

// Frees every placeholder still waiting.
inline void FreeWaitingPlaceholders() {
  for (;;) {
    TQnBasicPin* Placeholder;
    {
      TQnCriticalSectionGuard Registry(QnRegistrySection());
      TQnBasicPinList* Placeholders = QnPlaceholderList();
      if (Placeholders->Count() == 0) return;
      Placeholder = (*Placeholders)[0];
    }
    QnHost::Free(Placeholder);
  }
}
