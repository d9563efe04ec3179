// A data type of a user's own: RGB colours, with a source and a sink pin for them and a format
// converter that turns a colour into its brightness, a real value, for any real-valued sink.
#pragma once

#include "stdtypes/QnStdTypes.h"

#include <cstdint>

// [guide:type]
// The value: trivially copyable and four bytes, so that a pin keeps it in a lock-free atomic.
struct TColour {
  uint8_t R = 0, G = 0, B = 0, A = 255; // A: the opacity
  friend bool operator==(const TColour&, const TColour&) = default;
};

// The stream interface that accepts colours; its GUID is the data type's identifier.
struct IColourStream : IQnDataStream {
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{0C7E2B4A-5D1F-4E8B-9A63-2F1D7C5B8E40}");

protected:
  ~IColourStream() = default;
};

// The operation that carries one colour from a source to its sinks.
class TSuppliedColourOperation : public TQnSuppliedValue<TColour> {
  QN_CLASS(TSuppliedColourOperation)
public:
  using TQnSuppliedValue::TQnSuppliedValue;
};
QN_DEFINE_CLASS(TSuppliedColourOperation, TQnSuppliedOperation);
// [guide:type end]

// [guide:pins]
// Reports every colour it receives.
using TColourChangeEvent = QnHost::TMethod<void(TQnPin* Sender, TColour AValue)>;
class TColourSinkPin
    : public TQnValueSinkPin<IColourStream, TSuppliedColourOperation, TColourChangeEvent> {
  QN_CLASS(TColourSinkPin)
public:
  using TQnValueSinkPin::TQnValueSinkPin;
};
QN_DEFINE_CLASS(TColourSinkPin, TQnSinkPin);

// Sends its colour whenever it changes, and its current colour over every new link.
class TColourSourcePin : public TQnValueSourcePin<TColourSourcePin, TColour,
                                                  TQnStreamNotificationEvent<IColourStream>> {
  QN_CLASS(TColourSourcePin)
public:
  static constexpr QnHost::TGUID ValueTypes[] = {IColourStream::IID};
  using TQnValueSourcePin::TQnValueSourcePin;

  void SetValue(TColour AValue) {
    if (FValue.Change(AValue)) Notify(QnHost::New<TSuppliedColourOperation>(AValue));
  }

  // Called by the delivery for each linked pin that takes colours.
  TQnNotifyResult SubmitValue(IQnStream* Handler, PDataTypeID DataTypeID,
                              IQnNotifyOperation* Operation, TQnNotifyState State) override {
    QnHost::TIntfRef<IColourStream> Stream = QnHost::Supports<IColourStream>(Handler);
    if (!Stream) return {};
    if (State & nsNewLink)
      return Stream->DispatchData(DataTypeID, NewOperation<TSuppliedColourOperation>(Value()).Get(),
                                  State);
    return Stream->DispatchData(DataTypeID, Operation, State);
  }
};
QN_DEFINE_CLASS(TColourSourcePin, TQnClockSourcePin);
// [guide:pins end]

// [guide:converter]
// Put by the framework between a colour source and a sink that takes real values: sends each
// colour's brightness, from 0 to 1.
class TColourToRealConverter : public TQnStdFormatConverter<TColourSinkPin, TQnRealSourcePin> {
  QN_CLASS(TColourToRealConverter)
public:
  TColourToRealConverter() {
    MakePins(TColourChangeEvent::Of<&TColourToRealConverter::ColourChange>(this));
  }

private:
  void ColourChange(TQnPin*, TColour AValue) {
    const double Brightness = (0.2126 * AValue.R + 0.7152 * AValue.G + 0.0722 * AValue.B) / 255;
    OutputPin()->Notify(QnHost::New<TQnSuppliedRealOperation>(Brightness));
  }
};
QN_DEFINE_CLASS(TColourToRealConverter, TQnFormatConverter);

// Once, at start-up, before any colour pin is made.
inline void RegisterColourType() {
  RegisterStreamTypeName(IColourStream::IID, "RGB colour");
  RegisterTypeConverter(IColourStream::IID, IQnRealStream::IID, &TColourToRealConverter::ClassInfo);
}
// [guide:converter end]
