#include "pins/links/internal/QnPinReferences.h"

#include "tests/pins/PinTestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace QnHost;
using namespace PinTest;

namespace {
// The pins that may refer to APin, as the framework tells them (APin itself left out).
std::set<TQnBasicPin*> ReferringPins(TQnBasicPin* APin) {
  std::set<TQnBasicPin*> Found;
  ForEachReferringPin(APin, nullptr, [&](TQnBasicPin* Pin) {
    if (Pin == APin) return;
    EXPECT_TRUE(Found.insert(Pin).second) << "a pin was told twice";
  });
  return Found;
}
} // namespace

// References noted at random among a few pins (again and again for some pairs, and with a pin of
// many references) and dropped pin by pin in random order: every pin is told exactly the pins
// still noted with it, whichever entries moved in the lists as others were dropped.
TEST(PinReferences, EachPinIsToldExactlyThePinsStillNotedWithIt) {
  constexpr int Count = 24;
  std::vector<TQnBasicPin*> Pins;
  for (int I = 0; I < Count; ++I)
    Pins.push_back(New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID}));
  std::set<std::pair<TQnBasicPin*, TQnBasicPin*>> Noted;
  const auto Note = [&](TQnBasicPin* A, TQnBasicPin* B) {
    QnNoteReference(A, B);
    if (A != B) Noted.insert({std::min(A, B), std::max(A, B)});
  };
  std::mt19937 Random(12);
  for (int I = 0; I < 200; ++I)
    Note(Pins[Random() % Count], Pins[Random() % Count]);
  for (int I = 1; I < Count; ++I)
    Note(Pins[0], Pins[I]);
  const auto Check = [&](const std::vector<TQnBasicPin*>& Alive) {
    for (TQnBasicPin* Pin : Alive) {
      std::set<TQnBasicPin*> Expected;
      for (const auto& [A, B] : Noted)
        if (A == Pin || B == Pin) Expected.insert(A == Pin ? B : A);
      EXPECT_EQ(ReferringPins(Pin), Expected);
    }
  };
  Check(Pins);
  std::vector<TQnBasicPin*> Alive = Pins;
  std::shuffle(Alive.begin(), Alive.end(), Random);
  while (!Alive.empty()) {
    TQnBasicPin* Going = Alive.back();
    Alive.pop_back();
    Free(Going);
    std::erase_if(Noted, [Going](const auto& Pair) {
      return Pair.first == Going || Pair.second == Going;
    });
    Check(Alive);
  }
}
