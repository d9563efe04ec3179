/*
 * Implements the pins and components that the pin tests are built from. A source stores the value
 * sent and notifies its sinks with an operation holding it; Submit passes each delivery to
 * DeliverTo, which picks the stream interface by the type id, and Record notes in the sink what
 * arrived. The converter scope fills the converter tables for as long as it lives.
 */
#include "PinTestTypes.h"

using namespace QnHost;

namespace PinTest {

namespace {
template <class I>
TQnNotifyResult DeliverAs(IQnStream* Handler, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State) {
  // No reference is held across the call (a pin's counting does nothing): the receiver may free
  // its own component from inside it.
  I* Stream = Supports<I>(Handler).Get();
  return Stream ? Stream->Receive(DataTypeID, Operation, State) : 0;
}
} // namespace

// The ids are compared by value, so DataTypeID must point to a valid GUID. An unknown type, or a
// handler that lacks the interface, gives 0 and no delivery.
TQnNotifyResult DeliverTo(IQnStream* Handler, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State) {
  if (*DataTypeID == IIntStream::IID)
    return DeliverAs<IIntStream>(Handler, DataTypeID, Operation, State);
  if (*DataTypeID == IFloatStream::IID)
    return DeliverAs<IFloatStream>(Handler, DataTypeID, Operation, State);
  if (*DataTypeID == IRealStream::IID)
    return DeliverAs<IRealStream>(Handler, DataTypeID, Operation, State);
  if (*DataTypeID == IDoubleStream::IID)
    return DeliverAs<IDoubleStream>(Handler, DataTypeID, Operation, State);
  return 0;
}

TTestSource::TTestSource(TComponent* AOwner, std::initializer_list<TGUID> Types,
                         IQnLock* AOwnerLock)
    : TQnSourcePin(AOwner, AOwnerLock) {
  for (const TGUID& Type : Types)
    AddStreamType(Type, TQnSubmit::Of<&TTestSource::Submit>(this));
}

TQnNotifyResult TTestSource::Send(double AValue) {
  // Stored before notifying, because Submit serves new links from Value.
  Value = AValue;
  return Notify(New<TValueOperation>(AValue));
}

TQnNotifyResult TTestSource::Submit(IQnStream* Handler, PDataTypeID DataTypeID,
                                    IQnNotifyOperation* Operation, TQnNotifyState State) {
  // A new link gets the current value instead of the operation passed in: after Send(6), a sink
  // connected later receives 6.
  if (State & nsNewLink) {
    TIntfRef<IQnNotifyOperation> Current(New<TValueOperation>(Value));
    return DeliverTo(Handler, DataTypeID, Current.Get(), State);
  }
  return DeliverTo(Handler, DataTypeID, Operation, State);
}

TQnNotifyResult TTestSink::Record(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                  TQnNotifyState State) {
  // An operation of another kind is still counted as received, with the value 0.
  auto* Value = ObjectAs<TValueOperation>(Operation->Instance());
  const double ReceivedValue = Value ? Value->Value : 0;
  {
    std::lock_guard Guard(RecordSection);
    ++Received;
    LastValue = ReceivedValue;
    LastState = State;
    LastType = *DataTypeID;
    if (ServedOrder) ServedOrder->push_back(this);
  }
  // Outside the section: the handler may send on, back into this sink.
  if (OnReceive) OnReceive(this, ReceivedValue, State);
  return Reply;
}

TConverterTableScope::TConverterTableScope() {
  RegisterTypeConverter(IIntStream::IID, IFloatStream::IID, &TIntToFloatConverter::ClassInfo);
  RegisterTypeConverter(IFloatStream::IID, IDoubleStream::IID, &TFloatToDoubleConverter::ClassInfo);
  RegisterTypeConverter(IIntStream::IID, IRealStream::IID, &TIntToRealConverter::ClassInfo);
}

TConverterTableScope::~TConverterTableScope() {
  // The call is not told which entries this scope added, so scopes should not overlap.
  ClearDataTypeTables();
}

TTestForm::TTestForm(TComponent* AOwner, const std::string& AName) : TComponent(AOwner) {
  SetName(AName);
}

TTestComponent::TTestComponent(TComponent* AOwner, const std::string& AName) : TComponent(AOwner) {
  SetName(AName);
  OutputPin = New<TTestSource>(this, std::initializer_list<TGUID>{IIntStream::IID});
  InputPin = New<TIntSink>(this);
  // The holder has no owner, unlike the pin inside it, so BeforeDestruction has to free it.
  Holder = New<TTestPinHolder>();
  Holder->Pin = New<TIntSink>(this);
}

void TTestComponent::BeforeDestruction() {
  // Marked as destroying first, as a component is while it frees what it owns.
  TComponent::BeforeDestruction();
  FreeAndNil(OutputPin);
  FreeAndNil(InputPin);
  // The pin goes before the holder, since it is reached through the holder.
  FreeAndNil(Holder->Pin);
  FreeAndNil(Holder);
}

} // namespace PinTest
