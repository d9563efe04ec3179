// The mixer example, wired in code: a mixer with as many inputs as the command line asks for
// (three by default), one real source feeding each, and a state link "Power" shared by the
// mixer's Enabled pin and two lamps.
#include "Lamp.h"
#include "Mixer.h"

#include <cstdlib>
#include <iostream>
#include <vector>

using namespace QnHost;

int main(int argc, char** argv) {
  StartQnStdTypesUnit();
  const int Inputs = argc > 1 ? std::atoi(argv[1]) : 3;

  TComponent* Room = New<TComponent>(nullptr);
  auto* Mixer = New<TMixer>(Room);
  Mixer->SetName("Mixer1");
  auto* Lamp1 = New<TLamp>(Room);
  Lamp1->SetName("Lamp1");
  auto* Lamp2 = New<TLamp>(Room);
  Lamp2->SetName("Lamp2");

  // [guide:link-code]
  // The list keeps its count within its limits (1 to 8).
  Mixer->Inputs()->SetCount(Inputs);
  std::cout << "Mixer1 has " << Mixer->Inputs()->Count() << " inputs\n";
  std::vector<TQnRealSourcePin*> Dials;
  for (int I = 0; I < Mixer->Inputs()->Count(); ++I) {
    Dials.push_back(New<TQnRealSourcePin>(Room));
    if (!Mixer->Input(I)->Connect(Dials.back()))
      std::cerr << "mixer: input " << I << " refused its dial\n";
  }
  // [guide:link-code end]

  // [guide:state-link]
  // The first call makes a state link of the two pins; the second adds a third member. Every
  // member then receives what any member sends.
  Lamp1->Power()->ConnectByState(Mixer->Enabled());
  Lamp2->Power()->ConnectByState(Lamp1->Power());
  Lamp1->Switch(true);
  // [guide:state-link end]

  for (size_t I = 0; I < Dials.size(); ++I)
    Dials[I]->SetValue(10.0 * static_cast<double>(I + 1));
  Lamp2->Switch(false);
  Dials[0]->SetValue(99.0); // disabled: nothing is sent

  Free(Room); // frees the components, their pins and the dials it owns
  return 0;
}
