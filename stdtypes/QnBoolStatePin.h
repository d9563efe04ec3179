// TQnBoolStatePin: a Boolean shared by every member of its state link. Setting
// it sends the new value to the other members; receiving one stores it and
// reports it through the change event.
#pragma once

#include "pins/state/QnStatePin.h"
#include "stdtypes/QnStdStreams.h"
#include "stdtypes/QnValueField.h"

class TQnBoolStatePin : public TImplements<TQnStatePin, IQnBoolStream> {
  QN_CLASS(TQnBoolStatePin)
public:
  TQnBoolStatePin(TComponent* AOwner, TQnBoolChangeEvent AOnDataChange, TObject* ACustomData)
      : TQnBoolStatePin(AOwner, nullptr, AOnDataChange, ACustomData) {}
  // With AOwnerLock the pin's sections name the owner's lock as their secondary lock.
  TQnBoolStatePin(TComponent* AOwner, IQnLock* AOwnerLock, TQnBoolChangeEvent AOnDataChange,
                  TObject* ACustomData);

  bool Value() const { return FValue.Get(); }
  // Sends only a new value, so that members reporting the value back do not
  // send it again.
  void SetValue(bool AValue);

  virtual TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                      IQnNotifyOperation* Operation, TQnNotifyState State);
  TQnNotifyResult DispatchData(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState State) override;

protected:
  // No constructor sets it; a derived class may, to take over the deliveries.
  TQnBoolPinNotificationEvent FPinNotificationEvent;
  TQnBoolChangeEvent FOnDataChange;
  TQnValueField<bool> FValue;
};
QN_DEFINE_CLASS(TQnBoolStatePin, TQnStatePin);
