// Typed sink pins: each accepts the standard data types whose stream interfaces it implements,
// keeps the last value received and reports every received value through its change event.
#pragma once

#include "pins/links/QnSinkPin.h"
#include "stdtypes/QnStdOperations.h"
#include "stdtypes/QnStdStreams.h"
#include "stdtypes/QnValueField.h"

// What the four single-type sinks share: TOperation (or a class derived from it) is stored and
// reported; every other operation is ignored.
template <class TStream, class TOperation, class TEvent>
class TQnValueSinkPin : public QnHost::TImplements<TQnSinkPin, TStream> {
public:
  using TValue = typename TOperation::TValueType; // the type of the values
  using TChangeEvent = TEvent;                    // the event that reports them

  // A sink of AOwner that reports each value to AOnDataChange (may be empty) and carries
  // ACustomData (may be null) for its owner.
  TQnValueSinkPin(QnHost::TComponent* AOwner, TEvent AOnDataChange, QnHost::TObject* ACustomData)
      : TQnValueSinkPin(AOwner, nullptr, AOnDataChange, ACustomData) {}
  // With AOwnerLock the pin's sections name the owner's lock as their secondary lock.
  TQnValueSinkPin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock, TEvent AOnDataChange,
                  QnHost::TObject* ACustomData)
      : QnHost::TImplements<TQnSinkPin, TStream>(AOwner, AOwnerLock), FOnDataChange(AOnDataChange) {
    this->SetCustomData(ACustomData);
  }

  // The last value received; the type's zero before the first.
  TValue Value() const { return FValue.Get(); }

  // Framework internal: the stream entry point that submit functions call.
  TQnNotifyResult DispatchData(PDataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState) override {
    if (auto* Supplied = OperationAs<TOperation>(Operation)) return Receive(Supplied->Value);
    return {};
  }
  // Framework internal: what DispatchData does with an operation of the class TOperation that
  // carries AValue; a standard source calls it straight for a sink of exactly this pin's class,
  // with or without the operation.
  TQnNotifyResult Receive(TValue AValue) {
    FValue.Set(AValue);
    if (FOnDataChange) FOnDataChange(this, AValue);
    return {};
  }

protected:
  TEvent FOnDataChange;         // reports every value received
  TQnValueField<TValue> FValue; // no lock: read and written atomically
};

// 32-bit integer values.
class TQnIntegerSinkPin
    : public TQnValueSinkPin<IQnIntegerStream, TQnSuppliedIntegerOperation, TQnIntegerChangeEvent> {
  QN_CLASS(TQnIntegerSinkPin)
public:
  using TQnValueSinkPin::TQnValueSinkPin;
};
QN_DEFINE_CLASS(TQnIntegerSinkPin, TQnSinkPin);

// 64-bit integer values.
class TQnInt64SinkPin
    : public TQnValueSinkPin<IQnInt64Stream, TQnSuppliedInt64Operation, TQnInt64ChangeEvent> {
  QN_CLASS(TQnInt64SinkPin)
public:
  using TQnValueSinkPin::TQnValueSinkPin;
};
QN_DEFINE_CLASS(TQnInt64SinkPin, TQnSinkPin);

// Single-precision values; real sources reach it as float.
class TQnFloatSinkPin
    : public TQnValueSinkPin<IQnFloatStream, TQnSuppliedSingleOperation, TQnFloatChangeEvent> {
  QN_CLASS(TQnFloatSinkPin)
public:
  using TQnValueSinkPin::TQnValueSinkPin;
};
QN_DEFINE_CLASS(TQnFloatSinkPin, TQnSinkPin);

// Boolean values.
class TQnBoolSinkPin
    : public TQnValueSinkPin<IQnBoolStream, TQnSuppliedBoolOperation, TQnBoolChangeEvent> {
  QN_CLASS(TQnBoolSinkPin)
public:
  using TQnValueSinkPin::TQnValueSinkPin;
};
QN_DEFINE_CLASS(TQnBoolSinkPin, TQnSinkPin);

// Takes real values; integer and 64-bit sources reach it through the standard converters.
class TQnRealSinkPin
    : public TQnValueSinkPin<IQnRealStream, TQnSuppliedRealOperation, TQnRealChangeEvent> {
  QN_CLASS(TQnRealSinkPin)
public:
  using TQnValueSinkPin::TQnValueSinkPin;
};
QN_DEFINE_CLASS(TQnRealSinkPin, TQnSinkPin);

// What the two ranged sinks share: a value with its range, a range alone, or a plain value (then
// reported with the last range received and RangesFilled false). The value-range operation
// derives from the plain one, so it is tested first.
template <class TRangedStream, class TStream, class TValueRangeOperation, class TRangeOperation,
          class TValueOperation, class TDataEvent, class TRangeEvent>
class TQnValueAndRangedSinkPin : public QnHost::TImplements<TQnSinkPin, TRangedStream, TStream> {
public:
  using TValue = typename TValueOperation::TValueType; // the type of values and bounds
  using TChangeEvent = TDataEvent;                     // the event that reports values
  using TRangeChangeEvent = TRangeEvent;               // the event for ranges alone

  // A sink of AOwner that reports values to AOnDataChange and ranges alone to AOnRangeChange
  // (either may be empty), and carries ACustomData (may be null) for its owner.
  TQnValueAndRangedSinkPin(QnHost::TComponent* AOwner, TDataEvent AOnDataChange,
                           TRangeEvent AOnRangeChange, QnHost::TObject* ACustomData)
      : TQnValueAndRangedSinkPin(AOwner, nullptr, AOnDataChange, AOnRangeChange, ACustomData) {}
  // With AOwnerLock the pin's sections name the owner's lock as their secondary lock.
  TQnValueAndRangedSinkPin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock,
                           TDataEvent AOnDataChange, TRangeEvent AOnRangeChange,
                           QnHost::TObject* ACustomData)
      : QnHost::TImplements<TQnSinkPin, TRangedStream, TStream>(AOwner, AOwnerLock),
        FOnDataChange(AOnDataChange), FOnRangeChange(AOnRangeChange) {
    this->SetCustomData(ACustomData);
  }

  // The last range and the last value received; zero before the first.
  TValue Min() const { return FMin.Get(); }
  TValue Max() const { return FMax.Get(); }
  TValue Value() const { return FValue.Get(); }

  // Framework internal: the stream entry point that submit functions call.
  TQnNotifyResult DispatchData(PDataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState) override {
    if (auto* ValueRange = OperationAs<TValueRangeOperation>(Operation)) {
      FMin.Set(ValueRange->Min);
      FMax.Set(ValueRange->Max);
      FValue.Set(ValueRange->Value);
      if (FOnDataChange)
        FOnDataChange(this, ValueRange->Value, ValueRange->Min, ValueRange->Max, true);
    } else if (auto* Range = OperationAs<TRangeOperation>(Operation)) {
      FMin.Set(Range->Min);
      FMax.Set(Range->Max);
      if (FOnRangeChange) FOnRangeChange(this, Range->Min, Range->Max);
    } else if (auto* Plain = OperationAs<TValueOperation>(Operation)) {
      FValue.Set(Plain->Value);
      if (FOnDataChange) FOnDataChange(this, Plain->Value, Min(), Max(), false);
    }
    return {};
  }

protected:
  TDataEvent FOnDataChange;   // reports values, with the last range
  TRangeEvent FOnRangeChange; // reports ranges that come alone
  // No lock: each read and written atomically.
  TQnValueField<TValue> FMin;
  TQnValueField<TValue> FMax;
  TQnValueField<TValue> FValue;
};

// 32-bit integer values with or without their range.
class TQnIntAndRangedSinkPin
    : public TQnValueAndRangedSinkPin<IQnIntRangedStream, IQnIntegerStream,
                                      TQnSuppliedIntValueRangeOperation,
                                      TQnSuppliedIntRangeOperation, TQnSuppliedIntegerOperation,
                                      TQnIntValueRangeChangeEvent, TQnIntRangeChangeEvent> {
  QN_CLASS(TQnIntAndRangedSinkPin)
public:
  using TQnValueAndRangedSinkPin::TQnValueAndRangedSinkPin;
};
QN_DEFINE_CLASS(TQnIntAndRangedSinkPin, TQnSinkPin);

// 64-bit integer values with or without their range.
class TQnInt64AndRangedSinkPin
    : public TQnValueAndRangedSinkPin<IQnInt64RangedStream, IQnInt64Stream,
                                      TQnSuppliedInt64ValueRangeOperation,
                                      TQnSuppliedInt64RangeOperation, TQnSuppliedInt64Operation,
                                      TQnInt64ValueRangeChangeEvent, TQnInt64RangeChangeEvent> {
  QN_CLASS(TQnInt64AndRangedSinkPin)
public:
  using TQnValueAndRangedSinkPin::TQnValueAndRangedSinkPin;
};
QN_DEFINE_CLASS(TQnInt64AndRangedSinkPin, TQnSinkPin);

// A real value with its range from a ranged real source; from any other real, integer or 64-bit
// source, the value alone.
class TQnRealAndRangedSinkPin
    : public TQnValueAndRangedSinkPin<IQnRealRangedStream, IQnRealStream,
                                      TQnSuppliedRealValueRangeOperation,
                                      TQnSuppliedRealRangeOperation, TQnSuppliedRealOperation,
                                      TQnRealValueRangeChangeEvent, TQnRealRangeChangeEvent> {
  QN_CLASS(TQnRealAndRangedSinkPin)
public:
  using TQnValueAndRangedSinkPin::TQnValueAndRangedSinkPin;
};
QN_DEFINE_CLASS(TQnRealAndRangedSinkPin, TQnSinkPin);
