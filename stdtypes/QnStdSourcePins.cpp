#include "stdtypes/QnStdSourcePins.h"

#include "pins/core/QnSentOperation.h"
#include "stdtypes/QnStdOperations.h"
#include "stdtypes/QnStdSinkPins.h"
#include "stdtypes/internal/QnStdDispatch.h"

#include <optional>
#include <type_traits>
#include <typeinfo>

using namespace QnHost;

namespace {

// One delivery to Handler's stream TStream, when Handler has one (otherwise nothing): to the
// pin's notification event when it is set, and then its result is the answer; else Dispatch
// hands it to the stream.
template <class TStream, class TEvent, class TDispatch>
std::optional<TQnNotifyResult> SubmitTo(IQnStream* Handler, const TEvent& PinNotificationEvent,
                                        PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                        TQnNotifyState State, TDispatch Dispatch) {
  // No reference is held across the call (a pin's counting does nothing): the receiver may free
  // its own component from inside it.
  TStream* Stream = Supports<TStream>(Handler).Get();
  if (!Stream) return std::nullopt;
  if (PinNotificationEvent) return PinNotificationEvent(Stream, DataTypeID, Operation, State);
  return Dispatch(Stream);
}

// The delivery of a pin of one value type: TStream receives the operation, or the current value
// Current as a TOperation on a new link.
template <class TStream, class TOperation, class TEvent, class TValue>
TQnNotifyResult SubmitSingleType(IQnStream* Handler, const TEvent& PinNotificationEvent,
                                 PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                 TQnNotifyState State, TValue Current) {
  return SubmitTo<TStream>(Handler, PinNotificationEvent, DataTypeID, Operation, State,
                           [&](TStream* Stream) {
                             return DispatchCurrent(Stream, DataTypeID, Operation, State, [&] {
                               return NewOperation<TOperation>(Current);
                             });
                           })
      .value_or(TQnNotifyResult{});
}

// A real pin's delivery to a handler of the float type only: real values go as single precision
// (rounded to nearest), anything else unchanged.
void DispatchAsSingle(IQnFloatStream* Stream, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                      TQnNotifyState State, double Current) {
  if (State & nsNewLink) {
    Stream->DispatchData(
        DataTypeID, NewOperation<TQnSuppliedSingleOperation>(static_cast<float>(Current)).Get(),
        State);
  } else if (auto* Real = OperationAs<TQnSuppliedRealOperation>(Operation)) {
    Stream->DispatchData(
        DataTypeID, NewOperation<TQnSuppliedSingleOperation>(static_cast<float>(Real->Value)).Get(),
        State);
  } else {
    Stream->DispatchData(DataTypeID, Operation, State);
  }
}

// The first two steps of both real pins: the real type, else the float type.
template <class TEvent>
std::optional<TQnNotifyResult>
SubmitRealOrSingle(IQnStream* Handler, const TEvent& Event, PDataTypeID DataTypeID,
                   IQnNotifyOperation* Operation, TQnNotifyState State, double Current) {
  if (auto Result = SubmitTo<IQnRealStream>(
          Handler, Event, DataTypeID, Operation, State, [&](IQnRealStream* Stream) {
            DispatchCurrent(Stream, DataTypeID, Operation, State,
                            [&] { return NewOperation<TQnSuppliedRealOperation>(Current); });
            return TQnNotifyResult{};
          }))
    return Result;
  return SubmitTo<IQnFloatStream>(Handler, Event, DataTypeID, Operation, State,
                                  [&](IQnFloatStream* Stream) {
                                    DispatchAsSingle(Stream, DataTypeID, Operation, State, Current);
                                    return TQnNotifyResult{};
                                  });
}

// Receiver's stream TStream, bound as the delivery of a pin whose submit function hands every
// operation that is no new link to that stream unchanged, answering what the stream answers when
// PassAnswer, else the empty set. Empty when Receiver has no such stream (that submit function
// then sends it nothing either). A receiver of exactly the class TSink, the standard sink of the
// stream, is also bound for operations of exactly the class TOperation, and for their values sent
// with no operation, which it takes straight.
template <class TStream, bool PassAnswer, class TSink = void, class TOperation = void>
TQnBinding BindStream(TQnBasicPin* Receiver) {
  IQnBasicStream* Stream = Supports<TStream>(Receiver).Get();
  if (!Stream) return {};
  TQnBinding Binding;
  Binding.Deliver =
      TQnBoundSubmit(Stream,
                     [](void* Data, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                        TQnNotifyState State) -> TQnNotifyResult {
                       const TQnNotifyResult Answer =
                           static_cast<IQnBasicStream*>(Data)->DispatchData(DataTypeID,
                                                                            Operation, State);
                       return PassAnswer ? Answer : TQnNotifyResult{};
                     });
  if constexpr (!std::is_void_v<TSink>) {
    if (typeid(*Receiver) != typeid(TSink)) return Binding;
    Binding.OperationClass = &TOperation::ClassInfo;
    Binding.DeliverOperation = TQnBoundOperationSubmit(
        static_cast<TSink*>(Receiver),
        [](void* Data, TQnNotifyOperation* Operation, TQnNotifyState) -> TQnNotifyResult {
          const TQnNotifyResult Answer =
              static_cast<TSink*>(Data)->Receive(static_cast<TOperation*>(Operation)->Value);
          return PassAnswer ? Answer : TQnNotifyResult{};
        });
    Binding.DeliverValue = TQnBoundValueSubmit(
        static_cast<TSink*>(Receiver), [](void* Data, const void* Value) -> TQnNotifyResult {
          const TQnNotifyResult Answer = static_cast<TSink*>(Data)->Receive(
              *static_cast<const typename TOperation::TValueType*>(Value));
          return PassAnswer ? Answer : TQnNotifyResult{};
        });
  }
  return Binding;
}

} // namespace

// TQnClockSourcePin

TQnClockSourcePin::TQnClockSourcePin(TComponent* AOwner, IQnLock* AOwnerLock,
                                     TQnClockPinNotificationEvent APinNotificationEvent)
    : TImplements(AOwner, AOwnerLock), FPinNotificationEvent(APinNotificationEvent) {
  AddStreamType(IQnClockStream::IID, TQnSubmit::Of<&TQnClockSourcePin::SubmitClock>(this));
}

void TQnClockSourcePin::Clock() {
  Notify(TQnSentOperation<TQnClockOperation>().Get());
}

TQnNotifyResult TQnClockSourcePin::SubmitClock(IQnStream* Handler, PDataTypeID DataTypeID,
                                               IQnNotifyOperation* Operation,
                                               TQnNotifyState State) {
  if (TIntfRef<IQnClockStream> Stream = Supports<IQnClockStream>(Handler))
    Stream->DispatchData(DataTypeID, Operation, State);
  return {};
}

TQnNotifyResult TQnClockSourcePin::DispatchData(PDataTypeID DataTypeID,
                                                IQnNotifyOperation* Operation,
                                                TQnNotifyState State) {
  if (FPinNotificationEvent) return FPinNotificationEvent(this, DataTypeID, Operation, State);
  return {};
}

// TQnIntegerSourcePin

void TQnIntegerSourcePin::SetValue(int32_t AValue) {
  if (FValue.Change(AValue)) Send<TQnSuppliedIntegerOperation>(AValue);
}

TQnNotifyResult TQnIntegerSourcePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                                 IQnNotifyOperation* Operation,
                                                 TQnNotifyState State) {
  return SubmitSingleType<IQnIntegerStream, TQnSuppliedIntegerOperation>(
      Handler, FPinNotificationEvent, DataTypeID, Operation, State, Value());
}

TQnBinding TQnIntegerSourcePin::BindValue(TQnBasicPin* Receiver) {
  return BindStream<IQnIntegerStream, true, TQnIntegerSinkPin, TQnSuppliedIntegerOperation>(
      Receiver);
}

// TQnInt64SourcePin

void TQnInt64SourcePin::SetValue(int64_t AValue) {
  if (FValue.Change(AValue)) Send<TQnSuppliedInt64Operation>(AValue);
}

TQnNotifyResult TQnInt64SourcePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                               IQnNotifyOperation* Operation,
                                               TQnNotifyState State) {
  return SubmitSingleType<IQnInt64Stream, TQnSuppliedInt64Operation>(
      Handler, FPinNotificationEvent, DataTypeID, Operation, State, Value());
}

TQnBinding TQnInt64SourcePin::BindValue(TQnBasicPin* Receiver) {
  return BindStream<IQnInt64Stream, true, TQnInt64SinkPin, TQnSuppliedInt64Operation>(Receiver);
}

// TQnBoolSourcePin

void TQnBoolSourcePin::SetValue(bool AValue) {
  if (FValue.Change(AValue)) Send<TQnSuppliedBoolOperation>(AValue);
}

TQnNotifyResult TQnBoolSourcePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                              IQnNotifyOperation* Operation, TQnNotifyState State) {
  return SubmitSingleType<IQnBoolStream, TQnSuppliedBoolOperation>(
      Handler, FPinNotificationEvent, DataTypeID, Operation, State, Value());
}

TQnBinding TQnBoolSourcePin::BindValue(TQnBasicPin* Receiver) {
  return BindStream<IQnBoolStream, true, TQnBoolSinkPin, TQnSuppliedBoolOperation>(Receiver);
}

// TQnFloatSourcePin

void TQnFloatSourcePin::SetValue(float AValue) {
  if (FValue.Change(AValue)) Send<TQnSuppliedSingleOperation>(AValue);
}

TQnNotifyResult TQnFloatSourcePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                               IQnNotifyOperation* Operation,
                                               TQnNotifyState State) {
  return SubmitTo<IQnFloatStream>(Handler, FPinNotificationEvent, DataTypeID, Operation, State,
                                  [&](IQnFloatStream* Stream) {
                                    DispatchCurrent(Stream, DataTypeID, Operation, State, [this] {
                                      return NewOperation<TQnSuppliedSingleOperation>(Value());
                                    });
                                    return TQnNotifyResult{};
                                  })
      .value_or(TQnNotifyResult{});
}

TQnBinding TQnFloatSourcePin::BindValue(TQnBasicPin* Receiver) {
  return BindStream<IQnFloatStream, false, TQnFloatSinkPin, TQnSuppliedSingleOperation>(Receiver);
}

// TQnRealSourcePin

void TQnRealSourcePin::SetValue(double AValue) {
  if (FValue.Change(AValue)) SubmitReal(AValue);
}

void TQnRealSourcePin::SubmitReal(double AValue) {
  Send<TQnSuppliedRealOperation>(AValue);
}

TQnNotifyResult TQnRealSourcePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                              IQnNotifyOperation* Operation, TQnNotifyState State) {
  return SubmitRealOrSingle(Handler, FPinNotificationEvent, DataTypeID, Operation, State, Value())
      .value_or(TQnNotifyResult{});
}

// A handler of the float type only receives each value converted: that stays with SubmitValue.
TQnBinding TQnRealSourcePin::BindValue(TQnBasicPin* Receiver) {
  return BindStream<IQnRealStream, false, TQnRealSinkPin, TQnSuppliedRealOperation>(Receiver);
}

// TQnRealRangedSourcePin

void TQnRealRangedSourcePin::SetValue(double AValue) {
  if (FValue.Change(AValue)) SubmitValueRange(AValue, Min(), Max());
}

void TQnRealRangedSourcePin::SetMin(double AValue) {
  if (FMin.Change(AValue)) SubmitRange(Min(), Max());
}

void TQnRealRangedSourcePin::SetMax(double AValue) {
  if (FMax.Change(AValue)) SubmitRange(Min(), Max());
}

void TQnRealRangedSourcePin::SubmitValueRange(double AValue, double AMin, double AMax) {
  FMin.Set(AMin);
  FMax.Set(AMax);
  FValue.Set(AValue);
  Notify(TQnSentOperation<TQnSuppliedRealValueRangeOperation>(AValue, AMin, AMax).Get());
}

void TQnRealRangedSourcePin::SubmitRange(double AMin, double AMax) {
  FMin.Set(AMin);
  FMax.Set(AMax);
  Notify(TQnSentOperation<TQnSuppliedRealRangeOperation>(AMin, AMax).Get());
}

TQnNotifyResult TQnRealRangedSourcePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                                    IQnNotifyOperation* Operation,
                                                    TQnNotifyState State) {
  if (auto Result =
          SubmitRealOrSingle(Handler, FPinNotificationEvent, DataTypeID, Operation, State, Value()))
    return *Result;
  return SubmitTo<IQnRealRangedStream>(
             Handler, FPinNotificationEvent, DataTypeID, Operation, State,
             [&](IQnRealRangedStream* Stream) {
               DispatchCurrent(Stream, DataTypeID, Operation, State, [this] {
                 return NewOperation<TQnSuppliedRealValueRangeOperation>(Value(), Min(), Max());
               });
               return TQnNotifyResult{};
             })
      .value_or(TQnNotifyResult{});
}

// The real type first, as in SubmitValue; a handler of the float type only stays with SubmitValue.
TQnBinding TQnRealRangedSourcePin::BindValue(TQnBasicPin* Receiver) {
  if (Supports<IQnRealStream>(Receiver) || Supports<IQnFloatStream>(Receiver))
    return BindStream<IQnRealStream, false>(Receiver);
  return BindStream<IQnRealRangedStream, false>(Receiver);
}
