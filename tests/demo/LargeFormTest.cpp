// A form of a few thousand demo components (tests/support/LargeForm.h) loads with every stored
// link in place, forward references across groups resolved as in the small demo form, no
// placeholder left, and writes back as the very text it was read from.
#include "tests/support/LargeForm.h"
#include "demo/QnDemoAdd.h"
#include "demo/QnDemoButton.h"
#include "demo/QnDemoCheckBox.h"
#include "demo/QnDemoLabel.h"
#include "host/classes/ClassRegistry.h"
#include "host/classes/Reader.h"
#include "host/classes/Writer.h"
#include "host/forms/Forms.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/state/QnStateDispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace QnHost;

namespace {

using TWiring = std::map<std::string, std::vector<std::string>>;

std::string Numbered(const char* Name, int Group, int Index, int PerGroup) {
  return Name + std::to_string(Group * PerGroup + Index);
}

// What the generator stores: each button feeds its label and an input of its group's adder, the
// adder feeds the fourth label of the group before it; two state links per group.
void ExpectedWiring(int Groups, TWiring& Links, TWiring& StateLinks) {
  for (int G = 0; G < Groups; ++G) {
    const std::string Add = Numbered("QnDemoAdd", G, 1, 1);
    for (int I = 1; I <= 3; ++I)
      Links[Numbered("QnDemoButton", G, I, 3) + ".OutputPin"] = {
          Numbered("QnDemoLabel", G, I, 4) + ".InputPin",
          Add + ".InputPins._Pin" + std::to_string(I - 1)};
    Links[Add + ".OutputPin"] = {Numbered("QnDemoLabel", (G + Groups - 1) % Groups, 4, 4) +
                                 ".InputPin"};
    StateLinks[Numbered("Form1Link", G, 1, 2)] = {
        Numbered("QnDemoLabel", G, 1, 4) + ".EnableInputPin",
        Numbered("QnDemoButton", G, 1, 3) + ".EnableInputPin",
        Numbered("QnDemoCheckBox", G, 1, 4) + ".StatePin",
        Numbered("QnDemoCheckBox", G, 2, 4) + ".StatePin",
        Numbered("QnDemoCheckBox", G, 3, 4) + ".StatePin"};
    StateLinks[Numbered("Form1Link", G, 2, 2)] = {
        Numbered("QnDemoButton", G, 1, 3) + ".VisibleInputPin",
        Numbered("QnDemoButton", G, 2, 3) + ".EnableInputPin",
        Numbered("QnDemoCheckBox", G, 4, 4) + ".StatePin"};
  }
}

// Every pin of the form's components: their published pins and the pins of their pin lists.
std::vector<TQnBasicPin*> PinsOf(TForm* Form) {
  std::vector<TQnBasicPin*> Pins;
  for (int I = 0; I < Form->ComponentCount(); ++I)
    for (const TPropInfo* Prop : GetPropList(Form->Components(I)->ClassType())) {
      if (Prop->Kind != TPropKind::pkClass) continue;
      TObject* Object = std::get<TObject*>(Prop->Get(Form->Components(I)));
      if (auto* Pin = ObjectAs<TQnBasicPin>(Object)) Pins.push_back(Pin);
      if (auto* List = ObjectAs<TQnPinList>(Object))
        for (int P = 0; P < List->Count(); ++P)
          Pins.push_back(List->GetPin(P));
    }
  return Pins;
}

TEST(LargeForm, LoadsEveryStoredLinkResolvesForwardReferencesAndWritesBackTheSameText) {
  constexpr int Groups = 250;
  RegisterClasses<TQnDemoLabel, TQnDemoButton, TQnDemoCheckBox, TQnDemoAdd>();
  const std::string Text = large_form::MakeText(Groups);
  TForm* Form = New<TForm>(nullptr);
  TReader(Text).ReadRootComponent(Form);
  ASSERT_EQ(Form->ComponentCount(), Groups * large_form::ComponentsPerGroup);

  TWiring Links, LinksSeenBySinks, StateLinks;
  for (TQnBasicPin* Pin : PinsOf(Form)) {
    const std::string Name = Pin->GetFullIdentName(false);
    if (auto* Source = ObjectAs<TQnSourcePin>(Pin))
      for (int I = 0; I < Source->GetSinkCount(); ++I)
        Links[Name].push_back(Source->GetSinkPin(I)->GetFullIdentName(false));
    if (auto* Sink = ObjectAs<TQnSinkPin>(Pin))
      if (TQnBasicPin* Source = Sink->GetSourcePin())
        LinksSeenBySinks[Source->GetFullIdentName(false)].push_back(Name);
    if (TQnStateDispatcher* Link = Pin->GetConnectedDispatcher(0))
      StateLinks[Link->Name()].push_back(Name);
  }
  TWiring ExpectedLinks, ExpectedStateLinks;
  ExpectedWiring(Groups, ExpectedLinks, ExpectedStateLinks);
  EXPECT_EQ(Links, ExpectedLinks);
  EXPECT_EQ(LinksSeenBySinks, ExpectedLinks);
  // Members listed in the order of the form's components, as the expected lists are.
  EXPECT_EQ(StateLinks, ExpectedStateLinks);
  EXPECT_EQ(QnPlaceholderList()->Count(), 0);

  TWriter Writer;
  Writer.WriteRootComponent(Form);
  EXPECT_EQ(Writer.Text(), Text);
  // Freeing the form takes each of its pins out of the registry, and nothing else.
  const int Remaining = QnPinRegistry()->Count() - static_cast<int>(PinsOf(Form).size());
  Free(Form);
  EXPECT_EQ(QnPinRegistry()->Count(), Remaining);
  for (const TClassInfo* Class : {&TQnDemoLabel::ClassInfo, &TQnDemoButton::ClassInfo,
                                  &TQnDemoCheckBox::ClassInfo, &TQnDemoAdd::ClassInfo})
    UnRegisterClass(Class);
}

} // namespace
