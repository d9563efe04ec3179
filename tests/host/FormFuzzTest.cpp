// Thousands of deterministic mutations of the stored demo-shaped form: reading each gives a form
// or one of the two read errors, never a crash, a hang, a leak or another exception; a form that
// reads is written back as text that reads again to the same text.
#include "FormTestClasses.h"

#include "host/classes/FormResources.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using namespace form_test;

class TMutator {
public:
  explicit TMutator(uint32_t Seed) : FRandom(Seed) {}

  std::string Mutate(std::string Text) {
    int Count = 1 + Below(3);
    for (int I = 0; I < Count && !Text.empty(); ++I)
      MutateOnce(Text);
    return Text;
  }

private:
  int Below(std::size_t Range) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, Range - 1)(FRandom));
  }
  std::size_t Position(const std::string& Text) {
    return static_cast<std::size_t>(Below(Text.size()));
  }
  // The offsets of the line starts, for mutations that move whole lines.
  static std::vector<std::size_t> Lines(const std::string& Text) {
    std::vector<std::size_t> Starts{0};
    for (std::size_t I = 0; I + 1 < Text.size(); ++I)
      if (Text[I] == '\n') Starts.push_back(I + 1);
    return Starts;
  }
  std::string LineAt(const std::string& Text, std::size_t Start) {
    std::size_t End = Text.find('\n', Start);
    return Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start + 1);
  }

  void MutateOnce(std::string& Text) {
    static const char* const Pieces[] = {"(",
                                         ")",
                                         "[",
                                         "]",
                                         "'",
                                         "''",
                                         "#",
                                         "#13",
                                         "#55296",
                                         "=",
                                         ":",
                                         ",",
                                         "\n",
                                         " ",
                                         ".",
                                         "-",
                                         "end\n",
                                         "object X: TTestLabel\n",
                                         "object Y: TNothing\n",
                                         "object QnDemoLabel1: TTestLabel\n",
                                         "nil",
                                         "True",
                                         "False",
                                         "99999999999",
                                         "2147483648",
                                         "1e999",
                                         "0.5",
                                         "Form1.",
                                         "\x01",
                                         "\xFF",
                                         "\xC3\xA9",
                                         "InputPin.",
                                         "Left = ",
                                         "ActiveControl = QnDemoAdd1\n",
                                         "ActiveControl = QnDemoButton3\n",
                                         "((((((((((((((((((((((((((((((((((((((((",
                                         "))))))))))))))))))))"};
    std::vector<std::size_t> Starts = Lines(Text);
    switch (Below(7)) {
    case 0:
      Text.erase(Position(Text), 1 + static_cast<std::size_t>(Below(20)));
      break;
    case 1:
      Text.insert(Position(Text), Pieces[Below(std::size(Pieces))]);
      break;
    case 2:
      Text[Position(Text)] = static_cast<char>(Below(256));
      break;
    case 3: {
      std::size_t Start = Starts[static_cast<std::size_t>(Below(Starts.size()))];
      Text.insert(Start, LineAt(Text, Start));
      break;
    }
    case 4: {
      std::size_t From = Starts[static_cast<std::size_t>(Below(Starts.size()))];
      std::string Line = LineAt(Text, From);
      Text.erase(From, Line.size());
      Text.insert(std::min(Text.size(), Starts[static_cast<std::size_t>(Below(Starts.size()))]),
                  Line);
      break;
    }
    case 5:
      Text.resize(Position(Text));
      break;
    case 6: {
      std::size_t Start = Starts[static_cast<std::size_t>(Below(Starts.size()))];
      Text.erase(Start, LineAt(Text, Start).size());
      break;
    }
    }
  }

  std::mt19937 FRandom;
};

TEST(FormFuzz, MutatedFormsGiveAFormOrAReadError) {
  RegisterTestClasses();
  const std::string Stored(FindFormResource("TTESTFORM"));
  TMutator Mutator(20240607);
  int Read = 0, Failed = 0;
  for (int I = 0; I < 4000; ++I) {
    std::string Text = Mutator.Mutate(Stored);
    TTestForm* Form = New<TTestForm>();
    try {
      ReadText(Text, Form);
      ++Read;
      std::string Written = WriteText(Form);
      TTestForm* Again = New<TTestForm>();
      ReadText(Written, Again);
      EXPECT_EQ(WriteText(Again), Written) << Text;
      Free(Again);
    } catch (const EReadError&) {
      ++Failed;
    } catch (const EClassNotFound&) {
      ++Failed;
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what() << " for:\n" << Text;
    }
    Free(Form);
    ASSERT_EQ(LiveComponents, 0) << Text;
  }
  // Both outcomes occur, so the mutations reach past the first lines and into the components.
  EXPECT_GT(Read, 100);
  EXPECT_GT(Failed, 1000);
}

} // namespace
