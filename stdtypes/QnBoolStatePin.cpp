/*
 * Keeps one Boolean in step across a state link: a local change goes out through Notify, and an
 * arriving operation is stored and reported. A value passing through SubmitValue is stored too,
 * but without the change event.
 */
#include "stdtypes/QnBoolStatePin.h"

#include "pins/core/QnSentOperation.h"
#include "stdtypes/QnStdOperations.h"
#include "stdtypes/internal/QnStdDispatch.h"

using namespace QnHost;

TQnBoolStatePin::TQnBoolStatePin(TComponent* AOwner, IQnLock* AOwnerLock,
                                 TQnBoolChangeEvent AOnDataChange, TObject* ACustomData)
    : TImplements(AOwner, AOwnerLock), FOnDataChange(AOnDataChange) {
  SetCustomData(ACustomData);
  AddStreamType(IQnBoolStream::IID, TQnSubmit::Of<&TQnBoolStatePin::SubmitValue>(this));
}

void TQnBoolStatePin::SetValue(bool AValue) {
  // With false held, setting true sends once; setting true again sends nothing.
  if (FValue.Change(AValue)) Notify(TQnSentOperation<TQnSuppliedBoolOperation>(AValue).Get());
}

TQnNotifyResult TQnBoolStatePin::SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                             IQnNotifyOperation* Operation, TQnNotifyState State) {
  // A value passing through is adopted, also when the handler turns out not to take it.
  if (auto* Supplied = OperationAs<TQnSuppliedBoolOperation>(Operation))
    FValue.Set(Supplied->Value);
  TIntfRef<IQnBoolStream> Stream = Supports<IQnBoolStream>(Handler);
  if (!Stream) return {};
  // A set event replaces the dispatch below, and its result is returned.
  if (FPinNotificationEvent)
    return FPinNotificationEvent(Stream.Get(), DataTypeID, Operation, State);
  // The lambda reads the value when called, not when made.
  DispatchCurrent(Stream.Get(), DataTypeID, Operation, State,
                  [this] { return NewOperation<TQnSuppliedBoolOperation>(Value()); });
  return {};
}

TQnNotifyResult TQnBoolStatePin::DispatchData(PDataTypeID, IQnNotifyOperation* Operation,
                                              TQnNotifyState) {
  if (auto* Supplied = OperationAs<TQnSuppliedBoolOperation>(Operation)) {
    // Stored before the event, so a handler that calls SetValue with the same value sends nothing.
    FValue.Set(Supplied->Value);
    if (FOnDataChange) FOnDataChange(this, Supplied->Value);
  }
  return {};
}
