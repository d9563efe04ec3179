// Counts that stored text sets for a pin list, at the limit and one past it: the positions of
// "Pins" and the published Count.
#include "PersistTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;
using namespace PersistTest;

namespace {

// A form with one line of properties for the plain pin list of Mux.
std::string MuxForm(const std::string& Line) {
  return "object Form1: TPForm\n  object Mux: TPMux\n    " + Line + "\nend\nend\n";
}

std::string Nils(int Count) {
  std::string Text;
  for (int I = 0; I < Count; ++I)
    Text += "nil ";
  return Text;
}

struct TCountCase {
  const char* What;
  std::string AtLimit;
  std::string PastLimit;
  std::string Message;
};

TEST(StoredLimits, PinListCountsAtTheLimitReadAndOnePastItAreReadErrorsNamingTheLimit) {
  RegisterPersistClasses();
  const int Max = TQnPinList::MaxStoredPositions;
  const std::string Pins = "Pins.Pins = (";
  const std::string Entry = "Form1.Mux.Pins._Pin0 )";
  const TCountCase Cases[] = {
      {"Count", MuxForm("Pins.Count = 1024"), MuxForm("Pins.Count = 1025"),
       "Line 3, column 18: a pin list of 1025 pins; a stored form may give a list 1024 at most "
       "(property Mux.Pins.Count)"},
      {"positions", MuxForm(Pins + Nils(Max - 1) + Entry), MuxForm(Pins + Nils(Max) + Entry),
       "Line 3, column " + std::to_string(5 + Pins.size() + 4 * Max) +
           ": a pin list position beyond the 1024 that a stored form may give a list "
           "(property Mux.Pins.Pins)"},
  };
  for (const TCountCase& Case : Cases) {
    TPForm* Form = nullptr;
    EXPECT_NO_THROW(Form = LoadForm(Case.AtLimit)) << Case.What;
    if (Form) Free(Form);
    FreePlaceholders();
    try {
      Free(LoadForm(Case.PastLimit));
      ADD_FAILURE() << "no error one past the limit of " << Case.What;
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), Case.Message) << Case.What;
    }
    EXPECT_EQ(PlaceholderCount(), 0) << Case.What;
  }
}

} // namespace
