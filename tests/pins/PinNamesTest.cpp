/*
 * Checks the names and paths that pins report against fixed texts. The fixture builds one small
 * ownership tree, application, form and component, and the tests vary what a path depends on: the
 * owner, the form the owner sits in, the position in a pin list, and the form name a pin was
 * loaded with. Further tests cover the search for the root component and the designing state,
 * which also follow the owner.
 */
#include "PinTestTypes.h"

#include "pins/links/internal/QnPinPaths.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;

namespace {

// Application, Form1, and the component QnDemoButton1 on the form.
class PinNames : public testing::Test {
protected:
  void SetUp() override {
    App = New<TTestApplication>();
    Form = New<TTestForm>(App, "Form1");
    Button = New<TTestComponent>(Form, "QnDemoButton1");
  }
  // Form and button hang below the application in the owner chain, so only App is freed here. What
  // a test makes without an owner it has to free itself.
  void TearDown() override { Free(App); }

  TTestApplication* App = nullptr;
  TTestForm* Form = nullptr;
  TTestComponent* Button = nullptr;
};

TEST_F(PinNames, PathsOfAPublishedPinAndOfAPinInANestedObject) {
  TQnPin* Output = Button->OutputPin;
  EXPECT_EQ(Output->GetFullIdentName(true), "Form1.QnDemoButton1.OutputPin");
  EXPECT_EQ(Output->GetFullName(true), "Form1.QnDemoButton1.OutputPin");
  EXPECT_EQ(Output->GetFullName(false), "QnDemoButton1.OutputPin");
  EXPECT_EQ(Output->GetName(), "OutputPin");
  EXPECT_EQ(Output->GetSaveName(), "OutputPin");
  EXPECT_EQ(Output->GetRootName(), "Form1");
  EXPECT_EQ(Output->GetOwnerName(), "QnDemoButton1");
  EXPECT_EQ(Output->GetRoot(), Form);

  // This pin's owner is the component, not Holder, yet the path runs through Holder because that
  // is where the pin is found. Holder appears both in the pin's name and in the owner name, so
  // joining those two does not give the full name.
  TQnPin* Nested = Button->Holder->Pin;
  EXPECT_EQ(Nested->GetFullIdentName(true), "Form1.QnDemoButton1.Holder.Pin");
  EXPECT_EQ(Nested->GetName(), "Holder.Pin");
  EXPECT_EQ(Nested->GetOwnerName(), "QnDemoButton1.Holder");
}

TEST_F(PinNames, APinWithoutOwnerAndAPinWhosePathIsNotFound) {
  TTestSource* Loose = New<TTestSource>(nullptr, std::initializer_list<TGUID>{});
  for (const std::string& Name :
       {Loose->GetName(), Loose->GetFullName(true), Loose->GetFullIdentName(true)})
    EXPECT_EQ(Name, "(No owner)");
  EXPECT_EQ(Loose->GetRootName(), "");
  EXPECT_EQ(Loose->GetOwnerName(), "");
  EXPECT_EQ(Loose->GetRoot(), nullptr);
  Free(Loose);

  // Owned by the form but not published: the owner's name and "." alone, after the root part.
  TTestSource* OnForm = New<TTestSource>(Form, std::initializer_list<TGUID>{});
  // The first "Form1." is the root part and the second is the owner's name, as the form is both
  // here. The name after it stays empty, unlike the "(No owner)" text of a pin without owner.
  EXPECT_EQ(OnForm->GetFullName(true), "Form1.Form1.");
  EXPECT_EQ(OnForm->GetName(), "");
  Free(OnForm);
}

TEST_F(PinNames, ThePinKeepsItsLastRootNameWhenItsOwnerLeavesTheForm) {
  TQnPin* Output = Button->OutputPin;
  Form->RemoveComponent(Button);
  // The root name is remembered text and outlives the removal, while GetRoot follows the owner
  // chain at once.
  EXPECT_EQ(Output->GetRootName(), "Form1");
  EXPECT_EQ(Output->GetFullName(true), "Form1.QnDemoButton1.OutputPin");
  EXPECT_EQ(Output->GetRoot(), Button) << "without owner the component is its own root";

  TTestForm* Form2 = New<TTestForm>(App, "Form2");
  // Gives the pin a new root name, and puts the button back under App, so that TearDown reaches it
  // again.
  Form2->InsertComponent(Button);
  EXPECT_EQ(Output->GetFullName(true), "Form2.QnDemoButton1.OutputPin");
}

TEST_F(PinNames, RootComponents) {
  TComponent* Panel = New<TComponent>(Form);
  TComponent* Inner = New<TComponent>(Panel);
  TTestForm* Docked = New<TTestForm>(Panel, "Docked");
  TComponent* Alone = New<TComponent>(nullptr);
  // A form is its own root even when another component owns it, as Docked shows. Otherwise the
  // search climbs the owners: Inner goes through Panel to Form, and Alone, with nothing above it,
  // is its own root.
  const std::pair<TComponent*, TComponent*> Cases[] = {
      {nullptr, nullptr}, {Form, Form},     {Panel, Form},
      {Inner, Form},      {Docked, Docked}, {Alone, Alone},
  };
  for (auto [Component, Root] : Cases)
    EXPECT_EQ(RootComponent(Component), Root);
  Free(Alone);
}

// The adder of the demonstration form: its input pins are positions of a pin list.
class TTestAdder : public TComponent {
  QN_CLASS(TTestAdder)
public:
  TTestAdder(TComponent* AOwner, const std::string& AName) : TComponent(AOwner) {
    SetName(AName);
    InputPins = New<TQnPinList>(this, true);
    for (int I = 0; I < 3; ++I)
      InputPins->Add(New<TIntSink>(this));
  }
  void BeforeDestruction() override {
    TComponent::BeforeDestruction();
    FreeAndNil(InputPins);
  }
  TQnPinList* InputPins = nullptr;
};
// Publishing the list under this name is what lets a pin's path lead through InputPins.
inline const TPropInfo TTestAdderProps[] = {Property<&TTestAdder::InputPins>("InputPins")};
QN_DEFINE_CLASS_PROPS(TTestAdder, TComponent, TTestAdderProps);

TEST_F(PinNames, PinsOfAPinListAreNamedByTheirPositions) {
  TTestAdder* Adder = New<TTestAdder>(Form, "QnDemoAdd1");
  TQnBasicPin* First = Adder->InputPins->GetPin(0);
  EXPECT_EQ(First->GetFullIdentName(true), "Form1.QnDemoAdd1.InputPins._Pin0");
  EXPECT_EQ(First->GetFullName(true), "Form1.QnDemoAdd1.InputPins.Pin [0]");
  EXPECT_EQ(First->GetName(), "InputPins.Pin [0]");
  EXPECT_EQ(First->GetSaveName(), "InputPins._Pin0");
  EXPECT_EQ(First->GetOwnerName(), "QnDemoAdd1.InputPins");
  auto* Third = static_cast<TQnPin*>(Adder->InputPins->GetPin(2));
  // A given name replaces only the readable "Pin [2]". The identifier form stays tied to the
  // position, so it is still _Pin2.
  Adder->InputPins->SetPinName(Third, "Carry");
  EXPECT_EQ(Third->GetFullName(false), "QnDemoAdd1.InputPins.Carry");
  EXPECT_EQ(Third->GetFullIdentName(false), "QnDemoAdd1.InputPins._Pin2");
}

struct TLoadedPin : TTestSource {
  TLoadedPin(TComponent* AOwner, const std::string& LoadFormName)
      : TTestSource(AOwner, std::initializer_list<TGUID>{}) {
    FLoadFormName = LoadFormName;
  }
};

TEST_F(PinNames, LoadedNamesTakeTheCurrentRootName) {
  TLoadedPin* Pin = New<TLoadedPin>(Button, "Form2");
  // With Form2 stored and Form1 as current root, only the leading "Form2." is exchanged. The dot
  // counts: "Form22." merely begins alike, and a bare "Form2" has no dot.
  const std::pair<std::string, std::string> Cases[] = {
      {"Form2.QnDemoLabel1.InputPin", "Form1.QnDemoLabel1.InputPin"},
      {"Form22.QnDemoLabel1.InputPin", "Form22.QnDemoLabel1.InputPin"},
      {"Form2", "Form2"},
      {"QnDemoLabel1.InputPin", "QnDemoLabel1.InputPin"},
  };
  for (const auto& [Stored, Loaded] : Cases) {
    std::string Name = Stored;
    Pin->AdjustLoadedName(Name);
    EXPECT_EQ(Name, Loaded);
  }
  Free(Pin);

  TLoadedPin* Loose = New<TLoadedPin>(nullptr, "Form2");
  std::string Name = "Form2.X.Y";
  Loose->AdjustLoadedName(Name);
  EXPECT_EQ(Name, "Form2.X.Y") << "no owner, no root to put in";
  Free(Loose);
}

TEST_F(PinNames, DesigningFollowsTheOwnerUnlessTheSwitchIsSet) {
  EXPECT_FALSE(Button->OutputPin->IsDesigning());
  Form->SetDesigning(true);
  EXPECT_TRUE(Button->OutputPin->IsDesigning());
  SetQnNeverDesigning(true);
  EXPECT_FALSE(Button->OutputPin->IsDesigning());
  // The switch is not part of the fixture, so it has to be set back here or later tests in the
  // same run would see it.
  SetQnNeverDesigning(false);
}

} // namespace
