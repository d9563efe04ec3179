// The standard format converters: each turns the numbers its input pin receives into another
// standard type and sends them on at once through its output pin, keeping no value of its own.
#pragma once

#include "pins/links/QnFormatConverter.h"
#include "stdtypes/QnStdOperations.h"
#include "stdtypes/QnStdSinkPins.h"
#include "stdtypes/QnStdSourcePins.h"

// The pins of a standard converter, made in their order: the output pin, then the input pin with
// the converter's handlers; both owned by the converter, neither with an owner lock.
template <class TInputPin, class TOutputPin>
class TQnStdFormatConverter : public TQnFormatConverter {
protected:
  // Makes the two pins, the input with InputEvents (its change events) and no custom data, and
  // hands them to SetPins; a derived converter's constructor calls it once.
  template <class... TInputEvents> void MakePins(TInputEvents... InputEvents) {
    IQnLock* const NoOwnerLock = nullptr;
    TOutputPin* Output = QnHost::New<TOutputPin>(this, NoOwnerLock);
    TInputPin* Input = QnHost::New<TInputPin>(this, NoOwnerLock, InputEvents..., nullptr);
    SetPins(Input, Output);
  }
};

// Sends each value received as a TOperation, the value converted to the operation's type (IEEE
// round to nearest, ties to even, where it is not exact).
template <class TInputPin, class TOutputPin, class TOperation>
class TQnValueFormatConverter : public TQnStdFormatConverter<TInputPin, TOutputPin> {
public:
  TQnValueFormatConverter() {
    this->MakePins(
        TInputPin::TChangeEvent::template Of<&TQnValueFormatConverter::InputChanged>(this));
  }

private:
  void InputChanged(TQnPin*, typename TInputPin::TValue AValue) {
    using TOutputValue = typename TOperation::TValueType;
    this->OutputPin()->Notify(QnHost::New<TOperation>(static_cast<TOutputValue>(AValue)));
  }
};

// Sends a value with its range as a real value-range operation, and a plain value as a single
// precision one. A range alone is not sent: the input pin is given no range event.
template <class TInputPin>
class TQnRangedFormatConverter : public TQnStdFormatConverter<TInputPin, TQnRealRangedSourcePin> {
public:
  TQnRangedFormatConverter() {
    this->MakePins(
        TInputPin::TChangeEvent::template Of<&TQnRangedFormatConverter::InputChanged>(this),
        typename TInputPin::TRangeChangeEvent());
  }

private:
  using TValue = typename TInputPin::TValue;
  void InputChanged(TQnPin*, TValue AValue, TValue AMin, TValue AMax, bool RangesFilled) {
    if (RangesFilled)
      this->OutputPin()->Notify(QnHost::New<TQnSuppliedRealValueRangeOperation>(
          static_cast<double>(AValue), static_cast<double>(AMin), static_cast<double>(AMax)));
    else
      this->OutputPin()->Notify(
          QnHost::New<TQnSuppliedSingleOperation>(static_cast<float>(AValue)));
  }
};

class TQnIntToRealFormatConverter
    : public TQnValueFormatConverter<TQnIntegerSinkPin, TQnRealSourcePin,
                                     TQnSuppliedRealOperation> {
  QN_CLASS(TQnIntToRealFormatConverter)
};
QN_DEFINE_CLASS(TQnIntToRealFormatConverter, TQnFormatConverter);

class TQnIntToFloatFormatConverter
    : public TQnValueFormatConverter<TQnIntegerSinkPin, TQnFloatSourcePin,
                                     TQnSuppliedSingleOperation> {
  QN_CLASS(TQnIntToFloatFormatConverter)
};
QN_DEFINE_CLASS(TQnIntToFloatFormatConverter, TQnFormatConverter);

class TQnFloatToRealFormatConverter
    : public TQnValueFormatConverter<TQnFloatSinkPin, TQnRealSourcePin, TQnSuppliedRealOperation> {
  QN_CLASS(TQnFloatToRealFormatConverter)
};
QN_DEFINE_CLASS(TQnFloatToRealFormatConverter, TQnFormatConverter);

class TQnInt64ToRealFormatConverter
    : public TQnValueFormatConverter<TQnInt64SinkPin, TQnRealSourcePin, TQnSuppliedRealOperation> {
  QN_CLASS(TQnInt64ToRealFormatConverter)
};
QN_DEFINE_CLASS(TQnInt64ToRealFormatConverter, TQnFormatConverter);

class TQnInt64ToFloatFormatConverter
    : public TQnValueFormatConverter<TQnInt64SinkPin, TQnFloatSourcePin,
                                     TQnSuppliedSingleOperation> {
  QN_CLASS(TQnInt64ToFloatFormatConverter)
};
QN_DEFINE_CLASS(TQnInt64ToFloatFormatConverter, TQnFormatConverter);

class TQnIntToRealRangedFormatConverter : public TQnRangedFormatConverter<TQnIntAndRangedSinkPin> {
  QN_CLASS(TQnIntToRealRangedFormatConverter)
};
QN_DEFINE_CLASS(TQnIntToRealRangedFormatConverter, TQnFormatConverter);

class TQnInt64ToRealRangedFormatConverter
    : public TQnRangedFormatConverter<TQnInt64AndRangedSinkPin> {
  QN_CLASS(TQnInt64ToRealRangedFormatConverter)
};
QN_DEFINE_CLASS(TQnInt64ToRealRangedFormatConverter, TQnFormatConverter);
