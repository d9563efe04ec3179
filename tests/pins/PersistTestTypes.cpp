/*
 * Builds the components the form stream creates in the persistence tests, and turns forms into
 * text and back. The constructors of the node, adder and mux make their pins or pin lists with the
 * component as owner, and BeforeDestruction frees these before the base class runs its own part.
 * The counters read shared registries, so tests can compare them before and after a read.
 */
#include "PersistTestTypes.h"

#include "tests/support/LiveObjects.h"

#include "pins/links/internal/QnPinRegistry.h"

using namespace QnHost;

namespace PersistTest {

using namespace PinTest;

TPNode::TPNode(TComponent* AOwner) : TComponent(AOwner) {
  OutputPin = New<TTestSource>(this, std::initializer_list<TGUID>{IIntStream::IID});
  InputPin = New<TIntSink>(this);
  FloatPin = New<TFloatSink>(this);
  StatePin = New<StateTest::TTestStatePin>(this);
}

void TPNode::BeforeDestruction() {
  FreeAndNil(OutputPin);
  FreeAndNil(InputPin);
  FreeAndNil(FloatPin);
  FreeAndNil(StatePin);
  TComponent::BeforeDestruction();
}

TPAdder::TPAdder(TComponent* AOwner) : TComponent(AOwner) {
  OutputPin = New<TTestSource>(this, std::initializer_list<TGUID>{IIntStream::IID});
  // Inputs come from the callback bound to this adder, so CreateInputPin alone decides their type;
  // no destroy callback is supplied.
  InputPins = New<TQnPinListOwner>(this, 1, MaxInputs,
                                   TQnPinCreateFunction::Of<&TPAdder::CreateInputPin>(this),
                                   TQnPinDestroyFunction());
}

void TPAdder::BeforeDestruction() {
  FreeAndNil(InputPins);
  FreeAndNil(OutputPin);
  TComponent::BeforeDestruction();
}

TQnPin* TPAdder::CreateInputPin(TQnPinList*) {
  return New<TIntSink>(this);
}

TPMux::TPMux(TComponent* AOwner) : TComponent(AOwner) {
  Pins = New<TQnPinList>(this, true);
}

void TPMux::BeforeDestruction() {
  FreeAndNil(Pins);
  TComponent::BeforeDestruction();
}

std::string FormText(TComponent* Root) {
  TWriter Writer;
  Writer.WriteRootComponent(Root);
  return Writer.Text();
}

TPForm* LoadFormAs(std::string_view Text, const std::string& AName) {
  auto* Root = New<TPForm>();
  try {
    // An empty name, as LoadForm passes, leaves the naming to the text.
    if (!AName.empty()) Root->SetName(AName);
    TReader Reader(Text);
    Reader.ReadRootComponent(Root);
  } catch (...) {
    // After a throw the caller has no pointer to free, so the root goes here before the same
    // exception travels on.
    Free(Root);
    throw;
  }
  return Root;
}

TPForm* LoadForm(std::string_view Text) {
  return LoadFormAs(Text, std::string());
}

int PlaceholderCount() {
  // Held until the count has been read, so that code entering the same section on another thread
  // cannot interfere.
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return QnPlaceholderList()->Count();
}

int RegisteredPinCount() {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return QnPinRegistry()->Count();
}

int StateLinkCount() {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  return QnStateLinkRegistry(false)->Count();
}

void FreePlaceholders() {
  FreeWaitingPlaceholders();
}

} // namespace PersistTest
