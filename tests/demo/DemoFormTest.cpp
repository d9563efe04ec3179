// The stored demonstration form read into a fresh TForm1: exactly the links of its two wiring
// tables, all of one data type each with no converter, no placeholder left, and the form written
// back as the very text it was read from.
#include "demo/Unit1.h"
#include "host/classes/ClassRegistry.h"
#include "host/classes/FormResources.h"
#include "host/classes/Writer.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/state/QnStateDispatcher.h"
#include "pins/state/QnStatePin.h"
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace QnHost;

namespace {

using TNames = std::vector<std::string>;
using TWiring = std::map<std::string, TNames>;

// Keys are source pins, values their sinks. The lists are vectors, so the comparison covers the
// order of the sinks as well as their names.
const TWiring StoredLinks{
    {"QnDemoButton1.OutputPin", {"QnDemoLabel1.InputPin", "QnDemoAdd1.InputPins._Pin0"}},
    {"QnDemoButton2.OutputPin", {"QnDemoLabel2.InputPin", "QnDemoAdd1.InputPins._Pin1"}},
    {"QnDemoButton3.OutputPin", {"QnDemoLabel3.InputPin", "QnDemoAdd1.InputPins._Pin2"}},
    {"QnDemoAdd1.OutputPin", {"QnDemoLabel4.InputPin"}},
};

// Keys are the names of the state links, and each list holds the members in the order in which the
// link's dispatcher numbers its pins.
const TWiring StoredStateLinks{
    {"Form1Link1",
     {"QnDemoLabel1.EnableInputPin", "QnDemoButton1.EnableInputPin", "QnDemoCheckBox1.StatePin",
      "QnDemoCheckBox2.StatePin", "QnDemoCheckBox3.StatePin"}},
    {"Form1Link2",
     {"QnDemoButton1.VisibleInputPin", "QnDemoButton2.EnableInputPin", "QnDemoCheckBox4.StatePin"}},
};

// Passing false gives names without the leading "Form1.", the form in which both tables list them.
std::string NameOf(TQnBasicPin* Pin) {
  return Pin->GetFullIdentName(false);
}

// Every pin of the form's components: their published pins and the pins of their pin lists.
std::vector<TQnBasicPin*> PinsOf(TForm* Form) {
  // Pins are gathered component by component and, within one, property by property. The list a
  // sink-side walk builds for a source therefore follows this order.
  std::vector<TQnBasicPin*> Pins;
  for (int I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* Component = Form->Components(I);
    for (const TPropInfo* Prop : GetPropList(Component->ClassType())) {
      // Only a class property holds a TObject pointer; for another kind the std::get below would
      // throw.
      if (Prop->Kind != TPropKind::pkClass) continue;
      TObject* Object = std::get<TObject*>(Prop->Get(Component));
      if (auto* Pin = ObjectAs<TQnBasicPin>(Object)) Pins.push_back(Pin);
      // The pins inside a list are not published properties themselves, so they are added one by
      // one: QnDemoAdd1 contributes _Pin0, _Pin1 and _Pin2 here.
      if (auto* List = ObjectAs<TQnPinList>(Object))
        for (int P = 0; P < List->Count(); ++P)
          Pins.push_back(List->GetPin(P));
    }
  }
  return Pins;
}

// Each test gets a fixture object of its own, and so a newly read form that no other test has
// touched.
class StoredDemoForm : public testing::Test {
protected:
  TOwned<TForm1> Form = Make<TForm1>(nullptr);
};

TEST_F(StoredDemoForm, HoldsTheTwelveComponentsInItsFields) {
  ASSERT_EQ(Form->Name(), "Form1");
  ASSERT_EQ(Form->ComponentCount(), 12);
  const std::vector<std::pair<TComponent*, const char*>> Fields{
      {Form->QnDemoButton1, "QnDemoButton1"},     {Form->QnDemoLabel1, "QnDemoLabel1"},
      {Form->QnDemoLabel2, "QnDemoLabel2"},       {Form->QnDemoLabel3, "QnDemoLabel3"},
      {Form->QnDemoAdd1, "QnDemoAdd1"},           {Form->QnDemoButton2, "QnDemoButton2"},
      {Form->QnDemoButton3, "QnDemoButton3"},     {Form->QnDemoLabel4, "QnDemoLabel4"},
      {Form->QnDemoCheckBox1, "QnDemoCheckBox1"}, {Form->QnDemoCheckBox2, "QnDemoCheckBox2"},
      {Form->QnDemoCheckBox3, "QnDemoCheckBox3"}, {Form->QnDemoCheckBox4, "QnDemoCheckBox4"},
  };
  for (auto [Field, Name] : Fields) {
    // Checked apart from the lookup below: a field left null would equal a failed FindComponent,
    // and the comparison alone would pass.
    EXPECT_NE(Field, nullptr) << Name;
    EXPECT_EQ(Field, Form->FindComponent(Name)) << Name;
  }
  // The form class names its components' classes, which need no registration of their own.
  EXPECT_EQ(GetClass("TQnDemoButton"), nullptr);
  EXPECT_EQ(Form->QnDemoAdd1->InputPins()->Count(), 3);
  EXPECT_EQ(Form->QnDemoAdd1->DataArray(), (std::vector<int32_t>{0, 0, 0}));
}

// Each link is collected from both ends, from the source's list of sinks and from the sink's own
// source pin, and both results must equal the same table. A link recorded at one end only thus
// fails.
TEST_F(StoredDemoForm, HasExactlyTheStoredLinks) {
  TWiring Links, LinksSeenBySinks, StateLinks;
  for (TQnBasicPin* Pin : PinsOf(Form.get())) {
    if (auto* Source = ObjectAs<TQnSourcePin>(Pin)) {
      EXPECT_EQ(Source->ConverterCount(), 0) << NameOf(Pin);
      for (int I = 0; I < Source->GetSinkCount(); ++I) {
        TQnBasicPin* Sink = Source->GetSinkPin(I);
        Links[NameOf(Pin)].push_back(NameOf(Sink));
        EXPECT_EQ(Source->GetConnectionName(Sink), "32 bit Integer single") << NameOf(Sink);
      }
    }
    if (auto* Sink = ObjectAs<TQnSinkPin>(Pin)) {
      EXPECT_EQ(Sink->GetFormatConverter(), nullptr) << NameOf(Pin);
      EXPECT_FALSE(Sink->HasStateConverter()) << NameOf(Pin);
      if (TQnBasicPin* Source = Sink->GetSourcePin())
        LinksSeenBySinks[NameOf(Source)].push_back(NameOf(Pin));
    }
    if (Pin->GetConnectedDispatcherCount() > 0) {
      TQnStateDispatcher* Link = Pin->GetConnectedDispatcher(0);
      if (StateLinks.count(Link->Name())) continue; // listed with its first member
      // This access creates the entry that makes the count test above skip the remaining members.
      // Without that skip, each of the five members of Form1Link1 would append all five names, 25
      // in all.
      TNames& Members = StateLinks[Link->Name()];
      for (int I = 0; I < Link->PinCount(); ++I) {
        TQnBasicPin* Member = Link->GetPin(I);
        // A member joined without a converter is its own connection pin.
        EXPECT_EQ(Link->GetConnectionPin(I), Member) << "a converter for " << NameOf(Member);
        Members.push_back(NameOf(Member));
      }
      // What the link's state pins send reaches every other member as it is.
      for (int S = 0; S < Link->PinCount(); ++S)
        if (auto* Sender = ObjectAs<TQnStatePin>(Link->GetPin(S)))
          for (int I = 0; I < Link->PinCount(); ++I)
            if (I != S) {
              EXPECT_EQ(Sender->GetConnectionName(Link->GetPin(I)), "Boolean single")
                  << NameOf(Sender) << " to " << NameOf(Link->GetPin(I));
            }
    }
  }
  // Map equality fails on a missing link as well as on an extra one.
  EXPECT_EQ(Links, StoredLinks);
  EXPECT_EQ(LinksSeenBySinks, StoredLinks);
  EXPECT_EQ(StateLinks, StoredStateLinks);
  EXPECT_EQ(QnPlaceholderList()->Count(), 0);
}

// The fixture's form came from this same resource, so a property or link lost in reading, added in
// writing or moved to another place shows up as a difference in the text.
TEST_F(StoredDemoForm, IsWrittenBackAsTheTextItWasReadFrom) {
  TWriter Writer;
  Writer.WriteRootComponent(Form.get());
  EXPECT_EQ(Writer.Text(), FindFormResource("TFORM1"));
}

} // namespace
