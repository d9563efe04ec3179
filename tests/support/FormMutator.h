// Deterministic mutations of a stored form's text for the fuzz-style tests: characters and
// pieces of the grammar come and go, lines are doubled, moved or dropped, the text ends early.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

class TFormMutator {
public:
  // Pieces: fragments worth inserting, such as brackets, keywords and names of the form at hand.
  TFormMutator(uint32_t Seed, std::span<const char* const> Pieces)
      : FRandom(Seed), FPieces(Pieces) {}

  // One to three mutations of Text.
  std::string Mutate(std::string Text) {
    for (int I = 0, Count = 1 + Below(3); I < Count && !Text.empty(); ++I)
      MutateOnce(Text);
    return Text;
  }

private:
  int Below(std::size_t Range) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, Range - 1)(FRandom));
  }
  const char* Piece() { return FPieces[static_cast<std::size_t>(Below(FPieces.size()))]; }
  static std::vector<std::size_t> LineStarts(const std::string& Text) {
    std::vector<std::size_t> Starts{0};
    for (std::size_t I = 0; I + 1 < Text.size(); ++I)
      if (Text[I] == '\n') Starts.push_back(I + 1);
    return Starts;
  }
  static std::size_t LineEnd(const std::string& Text, std::size_t Start) {
    const std::size_t End = Text.find('\n', Start);
    return End == std::string::npos ? Text.size() : End + 1;
  }

  void MutateOnce(std::string& Text) {
    const std::vector<std::size_t> Starts = LineStarts(Text);
    const std::size_t At = static_cast<std::size_t>(Below(Text.size()));
    const std::size_t Line = Starts[static_cast<std::size_t>(Below(Starts.size()))];
    switch (Below(8)) {
    case 0: // a few characters go
      Text.erase(At, 1 + static_cast<std::size_t>(Below(20)));
      break;
    case 1: // a piece comes in
      Text.insert(At, Piece());
      break;
    case 2: // a word is replaced by a piece
      Text.replace(At, std::min<std::size_t>(1 + Below(12), Text.size() - At), Piece());
      break;
    case 3: // a byte changes to any value
      Text[At] = static_cast<char>(Below(256));
      break;
    case 4: // a line goes
      Text.erase(Line, LineEnd(Text, Line) - Line);
      break;
    case 5: // a line comes twice
      Text.insert(Line, Text.substr(Line, LineEnd(Text, Line) - Line));
      break;
    case 6: { // a line moves elsewhere
      const std::string Moved = Text.substr(Line, LineEnd(Text, Line) - Line);
      Text.erase(Line, Moved.size());
      const std::vector<std::size_t> Left = LineStarts(Text);
      Text.insert(Left[static_cast<std::size_t>(Below(Left.size()))], Moved);
      break;
    }
    default: // the text ends early
      Text.resize(At);
    }
  }

  std::mt19937 FRandom;
  std::span<const char* const> FPieces;
};
