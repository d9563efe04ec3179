// Typed source pins: each holds a current value of a standard data type, sends it whenever it
// changes, and sends it once more to every pin newly linked to it. TQnClockSourcePin, their base,
// sends clock ticks only.
#pragma once

#include "pins/core/QnSentOperation.h"
#include "pins/links/QnSourcePin.h"
#include "stdtypes/QnStdStreams.h"
#include "stdtypes/QnValueField.h"

#include <typeinfo>

// Sends clock ticks, which carry no value; the base of the typed source pins.
class TQnClockSourcePin : public QnHost::TImplements<TQnSourcePin, IQnClockStream> {
  QN_CLASS(TQnClockSourcePin)
public:
  // A source of AOwner; with APinNotificationEvent set, each delivery to a clock handler goes to
  // the event instead.
  explicit TQnClockSourcePin(QnHost::TComponent* AOwner,
                             TQnClockPinNotificationEvent APinNotificationEvent = {})
      : TQnClockSourcePin(AOwner, nullptr, APinNotificationEvent) {}
  // With AOwnerLock the pin's sections name the owner's lock as their secondary lock.
  TQnClockSourcePin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock,
                    TQnClockPinNotificationEvent APinNotificationEvent = {});

  // Sends a tick to every linked pin.
  void Clock();

  // ---- Framework internals: the submit function and the stream entry point ----

  virtual TQnNotifyResult SubmitClock(IQnStream* Handler, PDataTypeID DataTypeID,
                                      IQnNotifyOperation* Operation, TQnNotifyState State);
  // A clock delivery addressed to this pin reaches its clock notification event.
  TQnNotifyResult DispatchData(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState State) override;

protected:
  TQnClockPinNotificationEvent FPinNotificationEvent; // when set, receives the clock deliveries
};
QN_DEFINE_CLASS(TQnClockSourcePin, TQnSourcePin);

// What the typed source pins share: the four constructors (with or without the owner's lock,
// with or without a pin notification event of the pin's own type), the value, and the data
// types TPin::ValueTypes, added after the clock type and each served by SubmitValue.
template <class TPin, class TValue, class TEvent>
class TQnValueSourcePin : public TQnClockSourcePin {
public:
  // A source of AOwner.
  explicit TQnValueSourcePin(QnHost::TComponent* AOwner) : TQnValueSourcePin(AOwner, nullptr, {}) {}
  // A source of AOwner whose sections name AOwnerLock as their secondary lock.
  TQnValueSourcePin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock)
      : TQnValueSourcePin(AOwner, AOwnerLock, {}) {}
  // A source of AOwner that hands every delivery to APinNotificationEvent instead of the handler.
  TQnValueSourcePin(QnHost::TComponent* AOwner, TEvent APinNotificationEvent)
      : TQnValueSourcePin(AOwner, nullptr, APinNotificationEvent) {}
  // Both of the above.
  TQnValueSourcePin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock, TEvent APinNotificationEvent)
      : TQnClockSourcePin(AOwner, AOwnerLock), FPinNotificationEvent(APinNotificationEvent) {
    for (const QnHost::TGUID& ID : TPin::ValueTypes)
      AddStreamType(ID, TQnSubmit::Of<&TQnValueSourcePin::SubmitValue>(this));
  }

  // The current value; the type's zero until the first SetValue.
  TValue Value() const { return FValue.Get(); }

  // Framework internal: the submit function of the value types; sends the current value on a
  // new link, else the operation being delivered.
  virtual TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                                      IQnNotifyOperation* Operation, TQnNotifyState State) = 0;
  // Framework internal: SubmitValue bound to Receiver by TPin::BindValue, when this pin is a TPin
  // itself (a derived class may send otherwise) without a pin notification event.
  TQnBinding BindSubmit(TQnBasicPin* Receiver, const QnHost::TGUID& DataTypeID,
                        TQnSubmit SubmitFunction) override {
    if (typeid(*this) != typeid(TPin) || FPinNotificationEvent ||
        !(SubmitFunction == TQnSubmit::Of<&TQnValueSourcePin::SubmitValue>(this)))
      return TQnClockSourcePin::BindSubmit(Receiver, DataTypeID, SubmitFunction);
    return static_cast<TPin*>(this)->BindValue(Receiver);
  }
  // What SubmitValue does for Receiver, bound (TQnSourcePin::BindSubmit); a typed pin that does
  // not declare its own keeps SubmitValue.
  TQnBinding BindValue(TQnBasicPin*) { return {}; }

protected:
  // Sends AValue in an operation of exactly the class TOperation, or with none when no receiver
  // needs one (NotifyValue). Raises what Notify raises.
  template <class TOperation> void Send(typename TOperation::TValueType AValue) {
    if (!NotifyValue(&AValue, &TOperation::ClassInfo)) SendOperation<TOperation>(AValue);
  }
  // Sends AValue in an operation of exactly the class TOperation. Out of line, so that a send
  // with no operation does not set up what the operation needs.
  template <class TOperation>
  [[gnu::noinline]] void SendOperation(typename TOperation::TValueType AValue) {
    Notify(TQnSentOperation<TOperation>(AValue).Get());
  }

  TEvent FPinNotificationEvent; // when set, takes over every delivery of the value types
  TQnValueField<TValue> FValue; // no lock: read and written atomically
};

// Sends 32-bit integer values.
class TQnIntegerSourcePin
    : public TQnValueSourcePin<TQnIntegerSourcePin, int32_t, TQnIntegerPinNotificationEvent> {
  QN_CLASS(TQnIntegerSourcePin)
public:
  // The data types it sends, after the clock type; the last is tried first.
  static constexpr QnHost::TGUID ValueTypes[] = {IQnIntegerStream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  // Stores AValue and sends it to every linked pin when it differs from the current value.
  void SetValue(int32_t AValue);
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override;
  TQnBinding BindValue(TQnBasicPin* Receiver);
};
QN_DEFINE_CLASS(TQnIntegerSourcePin, TQnClockSourcePin);

// Sends 64-bit integer values.
class TQnInt64SourcePin
    : public TQnValueSourcePin<TQnInt64SourcePin, int64_t, TQnInt64PinNotificationEvent> {
  QN_CLASS(TQnInt64SourcePin)
public:
  // The data types it sends, after the clock type; the last is tried first.
  static constexpr QnHost::TGUID ValueTypes[] = {IQnInt64Stream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  // Stores AValue and sends it to every linked pin when it differs from the current value.
  void SetValue(int64_t AValue);
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override;
  TQnBinding BindValue(TQnBasicPin* Receiver);
};
QN_DEFINE_CLASS(TQnInt64SourcePin, TQnClockSourcePin);

// Sends Boolean values.
class TQnBoolSourcePin
    : public TQnValueSourcePin<TQnBoolSourcePin, bool, TQnBoolPinNotificationEvent> {
  QN_CLASS(TQnBoolSourcePin)
public:
  // The data types it sends, after the clock type; the last is tried first.
  static constexpr QnHost::TGUID ValueTypes[] = {IQnBoolStream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  // Stores AValue and sends it to every linked pin when it differs from the current value.
  void SetValue(bool AValue);
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override;
  TQnBinding BindValue(TQnBasicPin* Receiver);
};
QN_DEFINE_CLASS(TQnBoolSourcePin, TQnClockSourcePin);

// Sends single-precision values.
class TQnFloatSourcePin
    : public TQnValueSourcePin<TQnFloatSourcePin, float, TQnFloatPinNotificationEvent> {
  QN_CLASS(TQnFloatSourcePin)
public:
  // The data types it sends, after the clock type; the last is tried first.
  static constexpr QnHost::TGUID ValueTypes[] = {IQnFloatStream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  // Stores AValue and sends it to every linked pin when it differs from the current value.
  void SetValue(float AValue);
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override;
  TQnBinding BindValue(TQnBasicPin* Receiver);
};
QN_DEFINE_CLASS(TQnFloatSourcePin, TQnClockSourcePin);

// Sends real values to handlers of the real type, and single-precision ones to handlers that
// accept only the float type.
class TQnRealSourcePin
    : public TQnValueSourcePin<TQnRealSourcePin, double, TQnPinNotificationEvent> {
  QN_CLASS(TQnRealSourcePin)
public:
  // The data types it sends, after the clock type; the last is tried first.
  static constexpr QnHost::TGUID ValueTypes[] = {IQnFloatStream::IID, IQnRealStream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  // Stores AValue and sends it to every linked pin when it differs from the current value.
  void SetValue(double AValue);
  // Sends AValue without storing it, also when it equals the current value.
  void SubmitReal(double AValue);
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override;
  TQnBinding BindValue(TQnBasicPin* Receiver);
};
QN_DEFINE_CLASS(TQnRealSourcePin, TQnClockSourcePin);

// A real value with its range; handlers of the ranged type receive both, others the value alone.
class TQnRealRangedSourcePin
    : public TQnValueSourcePin<TQnRealRangedSourcePin, double, TQnPinNotificationEvent> {
  QN_CLASS(TQnRealRangedSourcePin)
public:
  // The data types it sends, after the clock type; the last is tried first.
  static constexpr QnHost::TGUID ValueTypes[] = {IQnFloatStream::IID, IQnRealStream::IID,
                                                 IQnRealRangedStream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  // The current range.
  double Min() const { return FMin.Get(); }
  double Max() const { return FMax.Get(); }
  // Each sends only on a change: the value together with the range, a bound as the range alone.
  void SetValue(double AValue);
  void SetMin(double AValue);
  void SetMax(double AValue);
  // Store and send without comparing.
  void SubmitValueRange(double AValue, double AMin, double AMax);
  void SubmitRange(double AMin, double AMax);

  // Framework internal: the submit function.
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override;
  TQnBinding BindValue(TQnBasicPin* Receiver);

private:
  // No lock: each read and written atomically.
  TQnValueField<double> FMin;
  TQnValueField<double> FMax;
};
QN_DEFINE_CLASS(TQnRealRangedSourcePin, TQnClockSourcePin);
