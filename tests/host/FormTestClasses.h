// Small stand-ins for a form, its controls, a non-visual component, pins and a pin list, so that
// the form stream can be tested on a form of the demo's shape. The pins keep each defined property
// as the value tree they read and write it back unchanged.
#pragma once

#include "host/classes/ClassRegistry.h"
#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "host/classes/Reader.h"
#include "host/classes/Writer.h"

#include <optional>
#include <string>
#include <vector>

namespace form_test {

// A defined property's value as the stream holds it.
struct TStoredValue {
  // Kind decides which other member counts: Items for a list, Text for the rest, with an integer
  // kept as its decimal digits.
  QnHost::TValueType Kind = QnHost::vaNull;
  std::string Text;
  std::vector<TStoredValue> Items;
};

// NextValue only looks ahead and consumes nothing, so Kind can be noted before the matching read.
// A list is read by recursion up to its closing bracket: (nil -5) gives a vaList with the items
// vaNil "nil" and vaInteger "-5".
inline TStoredValue ReadStoredValue(QnHost::TReader* Reader) {
  TStoredValue Value;
  Value.Kind = Reader->NextValue();
  switch (Value.Kind) {
  case QnHost::vaList:
    Reader->ReadListBegin();
    while (!Reader->EndOfList())
      Value.Items.push_back(ReadStoredValue(Reader));
    Reader->ReadListEnd();
    break;
  case QnHost::vaString:
    Value.Text = Reader->ReadString();
    break;
  case QnHost::vaInteger:
    Value.Text = std::to_string(Reader->ReadInteger());
    break;
  // Takes plain identifiers and also True, False and nil, which ReadIdent returns as words while
  // Kind keeps them apart.
  default:
    Value.Text = Reader->ReadIdent();
  }
  return Value;
}

// The mirror of ReadStoredValue. Kind has to be right for the text to come back the same:
// 'Form1Link1' and Form1Link1 have the same Text and differ only in being vaString and vaIdent.
inline void WriteStoredValue(QnHost::TWriter* Writer, const TStoredValue& Value) {
  switch (Value.Kind) {
  case QnHost::vaList:
    Writer->WriteListBegin();
    for (const TStoredValue& Item : Value.Items)
      WriteStoredValue(Writer, Item);
    Writer->WriteListEnd();
    break;
  case QnHost::vaString:
    Writer->WriteString(Value.Text);
    break;
  case QnHost::vaInteger:
    Writer->WriteInteger(std::stoll(Value.Text));
    break;
  default:
    Writer->WriteIdent(Value.Text);
  }
}

// Counts the test components alive, so that a test sees what a failed read left behind.
inline int LiveComponents = 0;
// The names of the components whose Loaded ran, in order.
inline std::vector<std::string> LoadedLog;

// A persistent object with a fixed list of defined properties, each kept as read.
class TTestPin : public QnHost::TPersistent {
  QN_CLASS(TTestPin)
public:
  // FValues takes its size from FNames, not from Names, which has been moved from by then. This
  // works because FNames is declared first: members are initialised in the order of their
  // declaration.
  explicit TTestPin(std::vector<std::string> Names = {"Form", "State", "SinkPins", "SourcePin"})
      : FNames(std::move(Names)), FValues(FNames.size()) {}

  // Returns the slot itself, empty if the property was not read, so a test can tell an absent
  // value from an empty one. An unknown name throws instead of passing for an absent value.
  std::optional<TStoredValue>& Value(const std::string& Name) {
    for (std::size_t I = 0; I < FNames.size(); ++I)
      if (FNames[I] == Name) return FValues[I];
    throw QnHost::Exception("no property " + Name);
  }

  // Serves reading and writing alike: the filer gets a procedure for each direction, and the last
  // argument says whether there is anything to write, so a property that was absent stays absent.
  // The order is that of FNames.
  void DefineProperties(QnHost::TFiler* Filer) override {
    QnHost::TPersistent::DefineProperties(Filer);
    for (std::size_t I = 0; I < FNames.size(); ++I)
      Filer->DefineProperty(FNames[I], QnHost::TReaderProc(&FValues[I], &ReadSlot),
                            QnHost::TWriterProc(&FValues[I], &WriteSlot), FValues[I].has_value());
  }

private:
  // The slot is assigned only once the whole value has been read, so an error halfway leaves it as
  // it was.
  static void ReadSlot(void* Slot, QnHost::TReader* Reader) {
    *static_cast<std::optional<TStoredValue>*>(Slot) = ReadStoredValue(Reader);
  }
  // The first star gives the optional and the second its value, so the slot must not be empty;
  // DefineProperties passes has_value() for that reason.
  static void WriteSlot(void* Slot, QnHost::TWriter* Writer) {
    WriteStoredValue(Writer, **static_cast<std::optional<TStoredValue>*>(Slot));
  }

  std::vector<std::string> FNames;
  // One slot per name, at the same index. The size is set in the constructor and must not change
  // afterwards, because DefineProperties hands out the addresses of the elements.
  std::vector<std::optional<TStoredValue>> FValues;
};
QN_DEFINE_CLASS(TTestPin, QnHost::TPersistent);

// A pin list: a published Count streamed before its defined Form and Pins.
class TTestPinList : public TTestPin {
  QN_CLASS(TTestPinList)
public:
  TTestPinList() : TTestPin({"Form", "Pins"}) {}
  int Count = 1;
};
// The default given here has to equal the initial value of Count. A count of 1 is left out of the
// text, and a later read then relies on the new object already having 1; counts such as 0 and 3
// are written.
inline const QnHost::TPropInfo TTestPinListProps[] = {
    QnHost::Property<&TTestPinList::Count, &TTestPinList::Count>("Count", 1)};
QN_DEFINE_CLASS_PROPS(TTestPinList, TTestPin, TTestPinListProps);

class TTestFont : public QnHost::TPersistent {
  QN_CLASS(TTestFont)
public:
  // The type of a field picks its form in the text: TIdent is a bare word, std::string a quoted
  // string and TSetValue a bracketed set, as in DEFAULT_CHARSET, 'Tahoma' and [fsBold, fsItalic].
  // The table below gives no defaults, so the writer stores these properties even when nothing has
  // changed them.
  QnHost::TIdent Charset{"DEFAULT_CHARSET"};
  QnHost::TIdent Color{"clWindowText"};
  int Height = -11;
  std::string Name = "Tahoma";
  QnHost::TSetValue Style;
};
inline const QnHost::TPropInfo TTestFontProps[] = {
    QnHost::Property<&TTestFont::Charset, &TTestFont::Charset>("Charset"),
    QnHost::Property<&TTestFont::Color, &TTestFont::Color>("Color"),
    QnHost::Property<&TTestFont::Height, &TTestFont::Height>("Height"),
    QnHost::Property<&TTestFont::Name, &TTestFont::Name>("Name"),
    QnHost::Property<&TTestFont::Style, &TTestFont::Style>("Style"),
};
QN_DEFINE_CLASS_PROPS(TTestFont, QnHost::TPersistent, TTestFontProps);

// Counts itself and logs its Loaded; the base of every test component.
class TTestComponent : public QnHost::TComponent {
  QN_CLASS(TTestComponent)
public:
  explicit TTestComponent(QnHost::TComponent* AOwner) : QnHost::TComponent(AOwner) {
    ++LiveComponents;
  }
  ~TTestComponent() override { --LiveComponents; }
  // The name is logged before the base call, which ends the loading state; an override has to keep
  // that call for IsLoading() to become false.
  void Loaded() override {
    LoadedLog.push_back(Name());
    QnHost::TComponent::Loaded();
  }
};
QN_DEFINE_CLASS(TTestComponent, QnHost::TComponent);

// A control: a position of its own as published Left and Top.
class TTestControl : public TTestComponent {
  QN_CLASS(TTestControl)
public:
  using TTestComponent::TTestComponent;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  const std::string& Caption() const { return FCaption; }
  // The flag tells about the latest call only: a caption set after loading turns it back to false.
  // The Owner() test guards a control made without an owner.
  void SetCaption(const std::string& Value) {
    FCaption = Value;
    CaptionSetWhileLoading = IsLoading() && Owner() && Owner()->IsLoading();
  }
  bool Enabled = true;
  bool Visible = true;
  int TabOrder = -1;
  bool CaptionSetWhileLoading = false;

private:
  std::string FCaption;
};
// Caption is set through SetCaption, so the check there sees a caption that is being read.
// Enabled, Visible and TabOrder repeat their initial values as defaults and are left out of the
// text while they have them; Left has no default, so Left = 0 is written.
inline const QnHost::TPropInfo TTestControlProps[] = {
    QnHost::Property<&TTestControl::Left, &TTestControl::Left>("Left"),
    QnHost::Property<&TTestControl::Top, &TTestControl::Top>("Top"),
    QnHost::Property<&TTestControl::Width, &TTestControl::Width>("Width"),
    QnHost::Property<&TTestControl::Height, &TTestControl::Height>("Height"),
    QnHost::Property<&TTestControl::Caption, &TTestControl::SetCaption>("Caption"),
    QnHost::Property<&TTestControl::Enabled, &TTestControl::Enabled>("Enabled", true),
    QnHost::Property<&TTestControl::Visible, &TTestControl::Visible>("Visible", true),
    QnHost::Property<&TTestControl::TabOrder, &TTestControl::TabOrder>("TabOrder", -1),
};
QN_DEFINE_CLASS_PROPS(TTestControl, TTestComponent, TTestControlProps);

// A component that owns its pins, published read-only as nested persistent objects.
template <int Count> class TPinOwner {
public:
  TPinOwner() {
    // The loop variable is a reference so that the array itself is filled; with a copy, Pins would
    // stay uninitialised and the destructor would free garbage.
    for (TTestPin*& Pin : Pins)
      Pin = QnHost::New<TTestPin>();
  }
  ~TPinOwner() {
    for (TTestPin* Pin : Pins)
      QnHost::Free(Pin);
  }
  TTestPin* Pins[Count];
};

class TTestLabel : public TTestControl {
  QN_CLASS(TTestLabel)
public:
  using TTestControl::TTestControl;
  TTestPin* InputPin() const { return FPins.Pins[0]; }
  TTestPin* EnableInputPin() const { return FPins.Pins[1]; }

private:
  TPinOwner<2> FPins;
};
// With a getter and no setter, a property cannot be assigned, only entered: InputPin.Form reaches
// the property of the pin, while a value for InputPin itself is refused as read-only.
inline const QnHost::TPropInfo TTestLabelProps[] = {
    QnHost::Property<&TTestLabel::InputPin>("InputPin"),
    QnHost::Property<&TTestLabel::EnableInputPin>("EnableInputPin"),
};
QN_DEFINE_CLASS_PROPS(TTestLabel, TTestControl, TTestLabelProps);

class TTestButton : public TTestControl {
  QN_CLASS(TTestButton)
public:
  using TTestControl::TTestControl;
  TTestPin* OutputPin() const { return FPins.Pins[0]; }
  TTestPin* VisibleInputPin() const { return FPins.Pins[1]; }
  TTestPin* EnableInputPin() const { return FPins.Pins[2]; }

private:
  // The count has to cover the highest index the getters above use, here 2.
  TPinOwner<3> FPins;
};
inline const QnHost::TPropInfo TTestButtonProps[] = {
    QnHost::Property<&TTestButton::OutputPin>("OutputPin"),
    QnHost::Property<&TTestButton::VisibleInputPin>("VisibleInputPin"),
    QnHost::Property<&TTestButton::EnableInputPin>("EnableInputPin"),
};
QN_DEFINE_CLASS_PROPS(TTestButton, TTestControl, TTestButtonProps);

class TTestCheckBox : public TTestControl {
  QN_CLASS(TTestCheckBox)
public:
  using TTestControl::TTestControl;
  TTestPin* StatePin() const { return FPins.Pins[0]; }

private:
  TPinOwner<1> FPins;
};
inline const QnHost::TPropInfo TTestCheckBoxProps[] = {
    QnHost::Property<&TTestCheckBox::StatePin>("StatePin")};
QN_DEFINE_CLASS_PROPS(TTestCheckBox, TTestControl, TTestCheckBoxProps);

// A non-visual component: its design position is stored as defined properties.
class TTestAdd : public TTestComponent {
  QN_CLASS(TTestAdd)
public:
  using TTestComponent::TTestComponent;
  // The pin list is not among the pins that FPins frees, so it is freed here.
  ~TTestAdd() override { QnHost::Free(FInputPins); }
  TTestPin* OutputPin() const { return FPins.Pins[0]; }
  TTestPinList* InputPins() const { return FInputPins; }

private:
  TPinOwner<1> FPins;
  TTestPinList* FInputPins = QnHost::New<TTestPinList>();
};
// Left and Top are not in this table: in the text they stand for DesignLeft() and DesignTop() and
// are written after the published properties.
inline const QnHost::TPropInfo TTestAddProps[] = {
    QnHost::Property<&TTestAdd::OutputPin>("OutputPin"),
    QnHost::Property<&TTestAdd::InputPins>("InputPins"),
};
QN_DEFINE_CLASS_PROPS(TTestAdd, TTestComponent, TTestAddProps);

// The form: properties of its own, a nested font, a component reference and one field per
// component of the stored form.
class TTestForm : public TTestComponent {
  QN_CLASS(TTestForm)
public:
  TTestForm() : TTestComponent(nullptr) {}
  ~TTestForm() override { QnHost::Free(FFont); }
  TTestFont* Font() const { return FFont; }

  int Left = 0, Top = 0;
  std::string Caption;
  int ClientHeight = 0, ClientWidth = 0;
  QnHost::TIdent Color{"clBtnFace"};
  bool OldCreateOrder = false;
  int PixelsPerInch = 96;
  int TextHeight = 13;
  double Scale = 1.0;
  // The declared type limits what the text may name: the reader refuses a reference to a TTestAdd,
  // which is not a TTestControl.
  TTestControl* ActiveControl = nullptr;

  TTestButton* QnDemoButton1 = nullptr;
  TTestLabel* QnDemoLabel1 = nullptr;
  TTestLabel* QnDemoLabel2 = nullptr;
  TTestLabel* QnDemoLabel3 = nullptr;
  TTestAdd* QnDemoAdd1 = nullptr;
  TTestButton* QnDemoButton2 = nullptr;
  TTestButton* QnDemoButton3 = nullptr;
  TTestLabel* QnDemoLabel4 = nullptr;
  TTestCheckBox* QnDemoCheckBox1 = nullptr;
  TTestCheckBox* QnDemoCheckBox2 = nullptr;
  TTestCheckBox* QnDemoCheckBox3 = nullptr;
  TTestCheckBox* QnDemoCheckBox4 = nullptr;

private:
  TTestFont* FFont = QnHost::New<TTestFont>();
};
// The ComponentField entries are not properties, so QnDemoAdd1 = QnDemoAdd1 in a form is an
// unknown property. They let the reader set the field when a component of that name is read, hold
// the component's class against the field's, and find a class that is not registered. The Property
// entries are written in the order given here.
inline const QnHost::TPropInfo TTestFormProps[] = {
    QnHost::ComponentField<&TTestForm::QnDemoButton1>("QnDemoButton1"),
    QnHost::ComponentField<&TTestForm::QnDemoLabel1>("QnDemoLabel1"),
    QnHost::ComponentField<&TTestForm::QnDemoLabel2>("QnDemoLabel2"),
    QnHost::ComponentField<&TTestForm::QnDemoLabel3>("QnDemoLabel3"),
    QnHost::ComponentField<&TTestForm::QnDemoAdd1>("QnDemoAdd1"),
    QnHost::ComponentField<&TTestForm::QnDemoButton2>("QnDemoButton2"),
    QnHost::ComponentField<&TTestForm::QnDemoButton3>("QnDemoButton3"),
    QnHost::ComponentField<&TTestForm::QnDemoLabel4>("QnDemoLabel4"),
    QnHost::ComponentField<&TTestForm::QnDemoCheckBox1>("QnDemoCheckBox1"),
    QnHost::ComponentField<&TTestForm::QnDemoCheckBox2>("QnDemoCheckBox2"),
    QnHost::ComponentField<&TTestForm::QnDemoCheckBox3>("QnDemoCheckBox3"),
    QnHost::ComponentField<&TTestForm::QnDemoCheckBox4>("QnDemoCheckBox4"),
    QnHost::Property<&TTestForm::Left, &TTestForm::Left>("Left"),
    QnHost::Property<&TTestForm::Top, &TTestForm::Top>("Top"),
    QnHost::Property<&TTestForm::Caption, &TTestForm::Caption>("Caption"),
    QnHost::Property<&TTestForm::ClientHeight, &TTestForm::ClientHeight>("ClientHeight"),
    QnHost::Property<&TTestForm::ClientWidth, &TTestForm::ClientWidth>("ClientWidth"),
    QnHost::Property<&TTestForm::Color, &TTestForm::Color>("Color"),
    QnHost::Property<&TTestForm::Font>("Font"),
    QnHost::Property<&TTestForm::OldCreateOrder, &TTestForm::OldCreateOrder>("OldCreateOrder"),
    QnHost::Property<&TTestForm::PixelsPerInch, &TTestForm::PixelsPerInch>("PixelsPerInch"),
    QnHost::Property<&TTestForm::TextHeight, &TTestForm::TextHeight>("TextHeight"),
    QnHost::Property<&TTestForm::Scale, &TTestForm::Scale>("Scale", 1.0),
    QnHost::Property<&TTestForm::ActiveControl, &TTestForm::ActiveControl>("ActiveControl"),
};
QN_DEFINE_CLASS_PROPS(TTestForm, TTestComponent, TTestFormProps);

// TTestForm is left out because the test makes the root and passes it to the reader. TTestPin is
// registered by the one test that needs it.
inline void RegisterTestClasses() {
  QnHost::RegisterClasses<TTestLabel, TTestButton, TTestCheckBox, TTestAdd>();
}

inline std::string WriteText(QnHost::TComponent* Root) {
  QnHost::TWriter Writer;
  Writer.WriteRootComponent(Root);
  return Writer.Text();
}

// Root has to exist already and be of the class that the text names, since reading fills it and
// does not make it. Errors pass through to the caller.
inline void ReadText(std::string_view Text, QnHost::TComponent* Root) {
  QnHost::TReader Reader(Text);
  Reader.ReadRootComponent(Root);
}

} // namespace form_test
