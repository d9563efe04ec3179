// Every input a fuzz target ever broke on, and the seed corpus, run through the targets' checks:
// tests/fuzz/regressions/<target>/ and tests/fuzz/corpus/<target>/, one file per input.
#include "FuzzForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const std::string& Folder) {
  std::vector<fs::path> Files;
  const fs::path Dir = fs::path(QN_FUZZ_DIR) / Folder;
  // A folder that does not exist gives an empty list and no failure, so Replay over it passes
  // without running a check; only the seed test insists on inputs.
  if (fs::is_directory(Dir))
    for (const auto& Entry : fs::directory_iterator(Dir))
      if (Entry.is_regular_file()) Files.push_back(Entry.path());
  // directory_iterator promises no order; sorting makes the files run, and failures appear, in the
  // same order on each run.
  std::sort(Files.begin(), Files.end());
  return Files;
}

std::string Contents(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::ostringstream Text;
  // An empty file makes this insertion set failbit on Text, yet str() still returns an empty
  // string, so an empty input reaches its check too.
  Text << In.rdbuf();
  return Text.str();
}

void Replay(const std::string& Folder, std::string (*Check)(std::string_view)) {
  for (const fs::path& File : Inputs(Folder)) {
    const std::string Finding = Check(Contents(File));
    // A finding is reported under its file name and the remaining files still run.
    EXPECT_EQ(Finding, "") << File.filename().string();
  }
}

TEST(FuzzReplay, EveryTargetHasSeeds) {
  for (const char* Folder : {"corpus/form", "corpus/tokens", "corpus/values"})
    EXPECT_FALSE(Inputs(Folder).empty()) << "no inputs in " << QN_FUZZ_DIR << "/" << Folder;
}

TEST(FuzzReplay, FormSeedsAndRegressions) {
  Replay("corpus/form", CheckFormText);
  Replay("regressions/form", CheckFormText);
}

TEST(FuzzReplay, TokenSeedsAndRegressions) {
  Replay("corpus/tokens", CheckTokens);
}

TEST(FuzzReplay, PropertyValueSeedsAndRegressions) {
  Replay("corpus/values", CheckPropertyValue);
  Replay("regressions/values", CheckPropertyValue);
}

} // namespace
