// Components for the persistence tests, made by the form stream from their class names: a form
// that is its own root, a node with a pin of every kind, an adder whose pin list owner makes its
// input pins, and a component with a plain pin list; and helpers that write and read forms.
#pragma once

#include "StateTestTypes.h"

#include "pins/QnPins.h"

#include "host/classes/ClassRegistry.h"
#include "host/classes/Reader.h"
#include "host/classes/Writer.h"

#include <string>
#include <string_view>

namespace PersistTest {

class TPForm : public QnHost::TComponent {
  QN_CLASS(TPForm)
public:
  explicit TPForm(QnHost::TComponent* AOwner = nullptr) : QnHost::TComponent(AOwner) {}
};
QN_DEFINE_CLASS(TPForm, QnHost::TComponent);

// An integer source, an integer sink, a float sink (an integer source reaches it through a
// converter) and an integer state pin.
class TPNode : public QnHost::TComponent {
  QN_CLASS(TPNode)
public:
  explicit TPNode(QnHost::TComponent* AOwner);
  void BeforeDestruction() override;

  PinTest::TTestSource* OutputPin;
  PinTest::TIntSink* InputPin;
  PinTest::TFloatSink* FloatPin;
  StateTest::TTestStatePin* StatePin;
};
inline const QnHost::TPropInfo TPNodeProps[] = {
    QnHost::Property<&TPNode::OutputPin>("OutputPin"),
    QnHost::Property<&TPNode::InputPin>("InputPin"),
    QnHost::Property<&TPNode::FloatPin>("FloatPin"),
    QnHost::Property<&TPNode::StatePin>("StatePin"),
};
QN_DEFINE_CLASS_PROPS(TPNode, QnHost::TComponent, TPNodeProps);

// Integer sinks made by its pin list owner (one to MaxInputs), and an integer output.
class TPAdder : public QnHost::TComponent {
  QN_CLASS(TPAdder)
public:
  static constexpr int MaxInputs = 5;
  explicit TPAdder(QnHost::TComponent* AOwner);
  void BeforeDestruction() override;

  TQnPinListOwner* InputPins = nullptr;
  PinTest::TTestSource* OutputPin;

private:
  TQnPin* CreateInputPin(TQnPinList*);
};
inline const QnHost::TPropInfo TPAdderProps[] = {
    QnHost::Property<&TPAdder::OutputPin>("OutputPin"),
    QnHost::Property<&TPAdder::InputPins>("InputPins"),
};
QN_DEFINE_CLASS_PROPS(TPAdder, QnHost::TComponent, TPAdderProps);

// A plain pin list that owns the pins a test puts into it; it starts empty.
class TPMux : public QnHost::TComponent {
  QN_CLASS(TPMux)
public:
  explicit TPMux(QnHost::TComponent* AOwner);
  void BeforeDestruction() override;

  TQnPinList* Pins = nullptr;
};
inline const QnHost::TPropInfo TPMuxProps[] = {QnHost::Property<&TPMux::Pins>("Pins")};
QN_DEFINE_CLASS_PROPS(TPMux, QnHost::TComponent, TPMuxProps);

inline void RegisterPersistClasses() {
  QnHost::RegisterClasses<TPForm, TPNode, TPAdder, TPMux>();
}

// The form as stored text.
std::string FormText(QnHost::TComponent* Root);
// Reads stored text into a new root (named by the text), which the caller frees.
TPForm* LoadForm(std::string_view Text);
// Reads stored text into a new root that is named AName before it is read.
TPForm* LoadFormAs(std::string_view Text, const std::string& AName);

template <class T = TPNode> T* Part(QnHost::TComponent* Root, std::string_view Name) {
  return QnHost::ObjectAs<T>(Root->FindComponent(Name));
}

// The number of placeholders waiting, of pins alive, and of state links of running forms.
int PlaceholderCount();
int RegisteredPinCount();
int StateLinkCount();
// Frees every placeholder still waiting, so that tests start from none.
void FreePlaceholders();

} // namespace PersistTest
