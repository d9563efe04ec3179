#include "pins/links/internal/QnDependencyWalk.h"

#include "pins/links/QnBasicPin.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinRegistry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// The pins a walk has met: an open-addressing set of pointers, which costs no allocation per pin.
class TQnPinSet {
public:
  // False when the pin was in the set already.
  bool Insert(const TQnBasicPin* APin) {
    if ((FCount + 1) * 2 > FSlots.size()) Grow();
    for (std::size_t At = Hash(APin);; At = (At + 1) & (FSlots.size() - 1)) {
      if (FSlots[At] == APin) return false;
      if (!FSlots[At]) {
        FSlots[At] = APin;
        ++FCount;
        return true;
      }
    }
  }

private:
  std::size_t Hash(const TQnBasicPin* APin) const {
    const auto Bits = reinterpret_cast<std::uintptr_t>(APin);
    return ((Bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (FSlots.size() - 1);
  }
  void Grow() {
    std::vector<const TQnBasicPin*> Old(FSlots.empty() ? 32 : FSlots.size() * 2, nullptr);
    Old.swap(FSlots);
    FCount = 0;
    for (const TQnBasicPin* Pin : Old)
      if (Pin) Insert(Pin);
  }

  std::vector<const TQnBasicPin*> FSlots;
  std::size_t FCount = 0;
};

thread_local TQnDependencyWalk* GWalk = nullptr;
} // namespace

// A question being walked on this thread: the pins still to ask (each held alive), the pins met,
// and the pin being asked right now, whose own question is part of this walk.
struct TQnDependencyWalk {
  TQnBasicPin* Target;
  TQnBasicPin* Asking;
  TQnDependencyWalk* Outer;
  std::vector<TQnBasicPin*> Open;
  TQnPinSet Seen;
};

TQnDependencyQuestion::TQnDependencyQuestion(TQnBasicPin* APin, TQnBasicPin* Target)
    : FWalk(GWalk), FFirstNoted(0), FOwnWalk(false) {
  if (FWalk && FWalk->Target == Target && FWalk->Asking == APin) {
    FFirstNoted = FWalk->Open.size();
    return;
  }
  FWalk = new TQnDependencyWalk{Target, nullptr, GWalk, {}, {}};
  FWalk->Seen.Insert(APin);
  FOwnWalk = true;
  GWalk = FWalk;
}

TQnDependencyQuestion::~TQnDependencyQuestion() {
  if (!FOwnWalk) return;
  GWalk = FWalk->Outer;
  for (TQnBasicPin* Pin : FWalk->Open)
    QnLetPinGo(Pin);
  delete FWalk;
}

bool TQnDependencyQuestion::Upstream(TQnBasicPin* Pin) {
  if (!Pin || !FWalk->Target) return false;
  if (Pin == FWalk->Target) return true;
  if (!FWalk->Seen.Insert(Pin)) return false;
  QnKeepPin(Pin);
  FWalk->Open.push_back(Pin);
  return false;
}

bool TQnDependencyQuestion::Answer() {
  TQnDependencyWalk& Walk = *FWalk;
  // The pins noted are asked in the order they were noted, as a check that asked each in turn.
  std::reverse(Walk.Open.begin() + static_cast<std::ptrdiff_t>(FFirstNoted), Walk.Open.end());
  if (!FOwnWalk) return false;
  while (!Walk.Open.empty()) {
    TQnBasicPin* Pin = Walk.Open.back();
    Walk.Open.pop_back();
    // Held until its question is answered: a pin freed meanwhile on another thread waits.
    struct TLetGo {
      TQnBasicPin* Pin;
      ~TLetGo() { QnLetPinGo(Pin); }
    } LetGo{Pin};
    Walk.Asking = Pin;
    const bool Found = Pin->DependsOn(Walk.Target);
    Walk.Asking = nullptr;
    if (Found) return true;
  }
  return false;
}

bool TQnDownStreamProbe::ReachesNot(TQnSinkPin* Sink, TQnBasicPin* Target) {
  if (!Target) return true;
  if (Target == Sink) return false;
  // The pins met (Sink first, which the caller keeps alive), each but Sink held from the moment
  // it is read under the section of the pin that names it until the probe ends.
  std::vector<TQnBasicPin*> Met{Sink};
  struct TLetGo {
    std::vector<TQnBasicPin*>& Met;
    ~TLetGo() {
      for (std::size_t I = 1; I < Met.size(); ++I)
        QnLetPinGo(Met[I]);
    }
  } LetGo{Met};
  // False when the pin is Target or the probe is over budget; the pin is met once.
  auto Meet = [&](TQnBasicPin* Pin) {
    if (Pin == Target || static_cast<int>(Met.size()) >= Budget) return false;
    if (std::find(Met.begin(), Met.end(), Pin) == Met.end()) {
      QnKeepPin(Pin);
      Met.push_back(Pin);
    }
    return true;
  };
  for (std::size_t Next = 0; Next < Met.size(); ++Next) {
    TQnBasicPin* Pin = Met[Next];
    if (auto* K = ObjectAs<TQnSinkPin>(Pin)) {
      auto Section = K->ReadSection();
      // The state pins of a link depend on every member.
      if (K->FDispatcher) return false;
      if (const TQnSinkPin::TQnSinkDependants* Dependants = K->FDependants.Peek())
        for (int I = 0; I < Dependants->Function.Count(); ++I)
          if (!Meet(Dependants->Function[I])) return false;
    } else if (auto* S = ObjectAs<TQnSourcePin>(Pin)) {
      auto Section = S->ReadSection();
      // A sink joined to S's state link through a converter depends on S without a record.
      if (S->FDispatcher) return false;
      for (int I = 0; I < S->FSinkPins.Count(); ++I) {
        const TQnPinEntry& Record = *S->FSinkPins[I];
        // A placeholder depends on nothing.
        if (IsUnloadedPin(Record.RealPin)) continue;
        if (!Meet(Record.RealPin) || !Meet(Record.ConnectionPin)) return false;
      }
    } else {
      return false;
    }
  }
  return true;
}
