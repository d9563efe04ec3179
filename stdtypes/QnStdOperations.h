// The operations that carry the values of the standard data types. Receivers tell them apart by
// class (a class test also accepts derived classes); their fields are set only when made.
#pragma once

#include "pins/core/QnNotifyOperation.h"

#include <cstdint>

// A tick without a value; the base of every operation that carries one.
class TQnClockOperation : public TQnNotifyOperation {
  QN_CLASS(TQnClockOperation)
};
QN_DEFINE_CLASS(TQnClockOperation, TQnNotifyOperation);

// Supplied data: the base of the value, range and value-with-range operations.
class TQnSuppliedOperation : public TQnClockOperation {
  QN_CLASS(TQnSuppliedOperation)
};
QN_DEFINE_CLASS(TQnSuppliedOperation, TQnClockOperation);

// The shapes shared by the typed operations below: a value, a range, a value with its range.
// One value.
template <class TValue> class TQnSuppliedValue : public TQnSuppliedOperation {
public:
  using TValueType = TValue; // the type of Value
  // An operation carrying AValue.
  explicit TQnSuppliedValue(TValue AValue) : Value(AValue) {}
  const TValue Value; // the value sent
};

// A range Min to Max with no value.
template <class TValue> class TQnSuppliedRange : public TQnSuppliedOperation {
public:
  // An operation carrying the range AMin to AMax.
  TQnSuppliedRange(TValue AMin, TValue AMax) : Min(AMin), Max(AMax) {}
  const TValue Min; // the lower bound
  const TValue Max; // the upper bound
};

// A value with its range; it is also the plain value operation, for receivers that take only that.
template <class TValueOperation> class TQnSuppliedValueRange : public TValueOperation {
public:
  using TValue = typename TValueOperation::TValueType; // the type of the value and bounds
  // An operation carrying AValue with the range AMin to AMax.
  TQnSuppliedValueRange(TValue AValue, TValue AMin, TValue AMax)
      : TValueOperation(AValue), Min(AMin), Max(AMax) {}
  const TValue Min; // the lower bound
  const TValue Max; // the upper bound
};

// The operations of each standard data type.
class TQnSuppliedSingleOperation : public TQnSuppliedValue<float> {
  QN_CLASS(TQnSuppliedSingleOperation)
public:
  using TQnSuppliedValue::TQnSuppliedValue;
};
QN_DEFINE_CLASS(TQnSuppliedSingleOperation, TQnSuppliedOperation);

class TQnSuppliedBoolOperation : public TQnSuppliedValue<bool> {
  QN_CLASS(TQnSuppliedBoolOperation)
public:
  using TQnSuppliedValue::TQnSuppliedValue;
};
QN_DEFINE_CLASS(TQnSuppliedBoolOperation, TQnSuppliedOperation);

class TQnSuppliedIntegerOperation : public TQnSuppliedValue<int32_t> {
  QN_CLASS(TQnSuppliedIntegerOperation)
public:
  using TQnSuppliedValue::TQnSuppliedValue;
};
QN_DEFINE_CLASS(TQnSuppliedIntegerOperation, TQnSuppliedOperation);

class TQnSuppliedRealOperation : public TQnSuppliedValue<double> {
  QN_CLASS(TQnSuppliedRealOperation)
public:
  using TQnSuppliedValue::TQnSuppliedValue;
};
QN_DEFINE_CLASS(TQnSuppliedRealOperation, TQnSuppliedOperation);

class TQnSuppliedInt64Operation : public TQnSuppliedValue<int64_t> {
  QN_CLASS(TQnSuppliedInt64Operation)
public:
  using TQnSuppliedValue::TQnSuppliedValue;
};
QN_DEFINE_CLASS(TQnSuppliedInt64Operation, TQnSuppliedOperation);

class TQnSuppliedRealValueRangeOperation : public TQnSuppliedValueRange<TQnSuppliedRealOperation> {
  QN_CLASS(TQnSuppliedRealValueRangeOperation)
public:
  using TQnSuppliedValueRange::TQnSuppliedValueRange;
};
QN_DEFINE_CLASS(TQnSuppliedRealValueRangeOperation, TQnSuppliedRealOperation);

class TQnSuppliedIntValueRangeOperation
    : public TQnSuppliedValueRange<TQnSuppliedIntegerOperation> {
  QN_CLASS(TQnSuppliedIntValueRangeOperation)
public:
  using TQnSuppliedValueRange::TQnSuppliedValueRange;
};
QN_DEFINE_CLASS(TQnSuppliedIntValueRangeOperation, TQnSuppliedIntegerOperation);

class TQnSuppliedInt64ValueRangeOperation
    : public TQnSuppliedValueRange<TQnSuppliedInt64Operation> {
  QN_CLASS(TQnSuppliedInt64ValueRangeOperation)
public:
  using TQnSuppliedValueRange::TQnSuppliedValueRange;
};
QN_DEFINE_CLASS(TQnSuppliedInt64ValueRangeOperation, TQnSuppliedInt64Operation);

class TQnSuppliedRealRangeOperation : public TQnSuppliedRange<double> {
  QN_CLASS(TQnSuppliedRealRangeOperation)
public:
  using TQnSuppliedRange::TQnSuppliedRange;
};
QN_DEFINE_CLASS(TQnSuppliedRealRangeOperation, TQnSuppliedOperation);

class TQnSuppliedIntRangeOperation : public TQnSuppliedRange<int32_t> {
  QN_CLASS(TQnSuppliedIntRangeOperation)
public:
  using TQnSuppliedRange::TQnSuppliedRange;
};
QN_DEFINE_CLASS(TQnSuppliedIntRangeOperation, TQnSuppliedOperation);

class TQnSuppliedInt64RangeOperation : public TQnSuppliedRange<int64_t> {
  QN_CLASS(TQnSuppliedInt64RangeOperation)
public:
  using TQnSuppliedRange::TQnSuppliedRange;
};
QN_DEFINE_CLASS(TQnSuppliedInt64RangeOperation, TQnSuppliedOperation);

// A new operation held by a counted reference, which frees it with the last holder.
template <class TOperation, class... TArgs>
QnHost::TIntfRef<IQnNotifyOperation> NewOperation(TArgs... Args) {
  return QnHost::TIntfRef<IQnNotifyOperation>(QnHost::New<TOperation>(Args...));
}

// The operation behind the interface as TOperation (or a class derived from it), else null.
template <class TOperation> TOperation* OperationAs(IQnNotifyOperation* Operation) {
  return Operation ? QnHost::ObjectAs<TOperation>(Operation->Instance()) : nullptr;
}
