// TQnBoolStatePin: a Boolean shared by every member of its state link. Setting
// it sends the new value to the other members; receiving one stores it and
// reports it through the change event.
#pragma once

#include "pins/state/QnStatePin.h"
#include "stdtypes/QnStdStreams.h"
#include "stdtypes/QnValueField.h"

// A Boolean value shared by every member of its state link: what one member sets, each of the
// others receives.
class TQnBoolStatePin : public QnHost::TImplements<TQnStatePin, IQnBoolStream> {
  QN_CLASS(TQnBoolStatePin)
public:
  // A state pin of AOwner that reports each value received to AOnDataChange (may be empty) and
  // carries ACustomData (may be null) for its owner.
  TQnBoolStatePin(QnHost::TComponent* AOwner, TQnBoolChangeEvent AOnDataChange,
                  QnHost::TObject* ACustomData)
      : TQnBoolStatePin(AOwner, nullptr, AOnDataChange, ACustomData) {}
  // With AOwnerLock the pin's sections name the owner's lock as their secondary lock.
  TQnBoolStatePin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock, TQnBoolChangeEvent AOnDataChange,
                  QnHost::TObject* ACustomData);

  // The current value; false until set or received.
  bool Value() const { return FValue.Get(); }
  // Stores AValue and sends it to the other members of the link when it differs from the current
  // value, so that members reporting the value back do not send it again.
  void SetValue(bool AValue);

  // ---- Framework internals: the submit function and the stream entry point ----

  virtual TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                      IQnNotifyOperation* Operation, TQnNotifyState State);
  TQnNotifyResult DispatchData(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState State) override;

protected:
  // No constructor sets it; a derived class may, to take over the deliveries.
  TQnBoolPinNotificationEvent FPinNotificationEvent;
  TQnBoolChangeEvent FOnDataChange; // reports every value received
  TQnValueField<bool> FValue;       // no lock: read and written atomically
};
QN_DEFINE_CLASS(TQnBoolStatePin, TQnStatePin);
