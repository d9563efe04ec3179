#include "pins/links/internal/QnDependencies.h"

#include "pins/links/QnBasicPin.h"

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

// The question being answered on this thread: the pins still to ask, and those already met.
struct TQnDependencyWalk {
  TQnBasicPin* Target;
  std::vector<TQnBasicPin*> Open;
  TQnPinSet Seen;

  // True when Target is among Upstream; the others not met before wait to be asked, the first
  // of them first, as a check that follows each pin in turn would ask them.
  bool Take(std::span<TQnBasicPin* const> Upstream) {
    for (TQnBasicPin* Up : Upstream)
      if (Up == Target) return true;
    for (auto It = Upstream.rbegin(); It != Upstream.rend(); ++It)
      if (*It && Seen.Insert(*It)) Open.push_back(*It);
    return false;
  }
};
thread_local TQnDependencyWalk* GWalk = nullptr;
} // namespace

bool QnDependsOnUpstream(TQnBasicPin* APin, std::span<TQnBasicPin* const> Upstream,
                         TQnBasicPin* Target) {
  if (!Target) return false;
  // Asked by the walk for this question: the walk asks the up-stream pins itself.
  if (GWalk && GWalk->Target == Target) return GWalk->Take(Upstream);
  TQnDependencyWalk Walk{Target, {}, {}};
  Walk.Seen.Insert(APin);
  struct TScope {
    TQnDependencyWalk* Outer;
    explicit TScope(TQnDependencyWalk* Inner) : Outer(GWalk) { GWalk = Inner; }
    ~TScope() { GWalk = Outer; }
  } Scope(&Walk);
  if (Walk.Take(Upstream)) return true;
  while (!Walk.Open.empty()) {
    TQnBasicPin* Pin = Walk.Open.back();
    Walk.Open.pop_back();
    if (Pin->DependsOn(Target)) return true;
  }
  return false;
}
