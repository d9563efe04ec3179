/*
 * Implements the pins, components and observer that the state link and pin list tests share. A
 * state pin's value travels as a TValueOperation: SetValue notifies, Submit hands the operation to
 * a handler, and Receive stores what arrives. The components create their pins or list as owner
 * and free them in BeforeDestruction, ahead of the base class. The recorder turns observer calls
 * into lines of text in the order they come.
 */
#include "StateTestTypes.h"

using namespace QnHost;

namespace StateTest {

TTestStatePin::TTestStatePin(TComponent* AOwner, double AValue)
    : TImplements(AOwner), Value(AValue) {
  AddStreamType(PinTest::IIntStream::IID, TQnSubmit::Of<&TTestStatePin::Submit>(this));
}

// Stores the value itself because a pin does not hear its own notification; Received stays
// unchanged too.
void TTestStatePin::SetValue(double AValue) {
  Value = AValue;
  Notify(New<PinTest::TValueOperation>(AValue));
}

// Counts every delivery, but an operation that is not a TValueOperation leaves Value as it was.
// Nothing is sent on from here, so a value does not circulate in the link.
TQnNotifyResult TTestStatePin::Receive(PDataTypeID, IQnNotifyOperation* Operation, TQnNotifyState) {
  ++Received;
  if (auto* Carried = ObjectAs<PinTest::TValueOperation>(Operation->Instance()))
    Value = Carried->Value;
  return 0;
}

TQnNotifyResult TTestStatePin::Submit(IQnStream* Handler, PDataTypeID DataTypeID,
                                      IQnNotifyOperation* Operation, TQnNotifyState State) {
  // On a new link the given operation is ignored: a pin holding 1 sends 1 whatever Operation
  // carries. Current holds its reference until the delivery has returned.
  if (State & nsNewLink) {
    TIntfRef<IQnNotifyOperation> Current(New<PinTest::TValueOperation>(Value));
    return PinTest::DeliverTo(Handler, DataTypeID, Current.Get(), State);
  }
  return PinTest::DeliverTo(Handler, DataTypeID, Operation, State);
}

TPassThrough::TPassThrough(TComponent* AOwner) : TComponent(AOwner) {
  Input = New<TIntFloatRealSink>(this);
  Output = New<TTwoWaySource>(this, std::initializer_list<TGUID>{PinTest::IIntStream::IID,
                                                                 PinTest::IFloatStream::IID,
                                                                 PinTest::IRealStream::IID});
  // Input has to exist by now, as Output takes it as a source of its data types.
  Output->DataTypeSources()->Add(Input);
}

// Output goes first, since its data type sources still refer to Input.
void TPassThrough::BeforeDestruction() {
  FreeAndNil(Output);
  FreeAndNil(Input);
  TComponent::BeforeDestruction();
}

TStateComponent::TStateComponent(TComponent* AOwner, const std::string& AName)
    : TComponent(AOwner) {
  SetName(AName);
  StatePin = New<TTestStatePin>(this);
}

void TStateComponent::BeforeDestruction() {
  FreeAndNil(StatePin);
  TComponent::BeforeDestruction();
}

TListComponent::TListComponent(TComponent* AOwner, const std::string& AName, bool IsPinsOwner)
    : TComponent(AOwner) {
  SetName(AName);
  InputPins = New<TQnPinList>(this, IsPinsOwner);
}

void TListComponent::BeforeDestruction() {
  FreeAndNil(InputPins);
  TComponent::BeforeDestruction();
}

TEventRecorder::TEventRecorder() {
  RegisterPinObserver(this);
}
// Without this the observer registry would keep a pointer to a destroyed recorder.
TEventRecorder::~TEventRecorder() {
  UnregisterPinObserver(this);
}

void TEventRecorder::BeforeDestroyPin(TQnBasicPin* APin, bool) {
  Events.push_back("BeforeDestroyPin " + NameOf(APin));
}

void TEventRecorder::PinChanged(TQnBasicPin* APin) {
  Events.push_back("PinChanged " + NameOf(APin));
}

void TEventRecorder::PinListItemAdded(TQnPinList*, TQnBasicPin* APin, int Index) {
  Events.push_back("PinListItemAdded " + NameOf(APin) + " " + std::to_string(Index));
}

void TEventRecorder::PinListItemRemoving(TQnPinList*, TQnBasicPin* APin, int Index) {
  Events.push_back("PinListItemRemoving " + NameOf(APin) + " " + std::to_string(Index));
}

// The text keeps the parameter order, for example "PinListItemsSwapped X 0 2 Y".
void TEventRecorder::PinListItemsSwapped(TQnPinList*, TQnBasicPin* APin1, int Index1, int Index2,
                                         TQnBasicPin* APin2) {
  Events.push_back("PinListItemsSwapped " + NameOf(APin1) + " " + std::to_string(Index1) + " " +
                   std::to_string(Index2) + " " + NameOf(APin2));
}

// Compares addresses only and takes the first match. Names are looked up when the event happens,
// so a pin named later stays "?" in earlier lines.
std::string TEventRecorder::NameOf(TQnBasicPin* APin) const {
  for (const auto& [Pin, Name] : Names)
    if (Pin == APin) return Name;
  return "?";
}

} // namespace StateTest
