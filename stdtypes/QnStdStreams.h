// The standard data types: their stream interfaces (a data type's identifier is the GUID of the
// interface that accepts it), the identifiers of the types that are names only, and the event
// types through which typed pins report values to their owners.
#pragma once

#include "pins/core/QnNotifyOperation.h"

#include "host/system/Method.h"

#include <cstdint>

// The one operation of every standard stream: receive Operation, travelling as data type
// *DataTypeID. Standard handlers always answer the empty set.
struct IQnBasicStream : IQnStream {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{561B072C-4191-49C6-9F22-21791EF977D9}");
  // Receives Operation; answers the empty set.
  virtual TQnNotifyResult DispatchData(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                       TQnNotifyState State) = 0;

protected:
  ~IQnBasicStream() = default;
};

// Accepts any operation; the global send function of its data type reaches it.
struct IQnDataStream : IQnBasicStream {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{CFDF94D7-5134-49D9-AC65-902BBC1CD140}");

protected:
  ~IQnDataStream() = default;
};

// Every typed stream derives from IQnDataStream, so that a pin notification event can be handed
// whichever of them a handler implements. A pin answers only the interfaces it lists, so this
// derivation does not make a typed handler accept the IQnDataStream data type.
#define QN_DECLARE_STREAM(Name, GuidText)                                                          \
  struct Name : IQnDataStream {                                                                    \
    static constexpr ::QnHost::TGUID IID = ::QnHost::MakeGUID(GuidText);                           \
                                                                                                   \
  protected:                                                                                       \
    ~Name() = default;                                                                             \
  }

// 32-bit integers, "32 bit Integer single".
QN_DECLARE_STREAM(IQnIntegerStream, "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}");
// Single-precision reals, "Float single".
QN_DECLARE_STREAM(IQnFloatStream, "{67F6997B-7EB4-4E2F-8320-4A512B5F2BC7}");
// Booleans, "Boolean single".
QN_DECLARE_STREAM(IQnBoolStream, "{7AA677AE-F983-4714-8E64-EC6F3D17695B}");
// 64-bit integers, "64 bit Integer single".
QN_DECLARE_STREAM(IQnInt64Stream, "{6D054E38-F733-4212-8D5A-0E866802F866}");
// Double-precision reals, "Real single".
QN_DECLARE_STREAM(IQnRealStream, "{208F9564-3C20-4C97-BB77-2FC5AE6E4194}");
// 32-bit integers with a range, "Ranged 32 bit Integer single".
QN_DECLARE_STREAM(IQnIntRangedStream, "{836EE1EA-B8BD-4E04-8225-6AB547D1A3C4}");
// 64-bit integers with a range, "Ranged 64 bit Integer single".
QN_DECLARE_STREAM(IQnInt64RangedStream, "{B201C2F8-CA4D-4CF3-8E6D-E620D2B9D7EF}");
// Reals with a range, "Ranged Real single".
QN_DECLARE_STREAM(IQnRealRangedStream, "{648AC95D-2772-427C-AD9D-2B7F1EDDE1A7}");
// Clock ticks, which carry no value; every typed source pin accepts them.
QN_DECLARE_STREAM(IQnClockStream, "{48CDAF9F-00C7-4B45-999D-4EE25353A952}");

#undef QN_DECLARE_STREAM

// Data types that have a registered name but no stream interface, operation or pin.
inline constexpr QnHost::TGUID QnRealComplexDataType =
    QnHost::MakeGUID("{4CC4ADE6-E5AE-4E27-A9E7-42C14E062F41}");
inline constexpr QnHost::TGUID QnCharacterDataType =
    QnHost::MakeGUID("{3241B885-95E1-495F-ACEC-4A1C98872B63}");
inline constexpr QnHost::TGUID QnStringDataType =
    QnHost::MakeGUID("{25C048B4-89D4-4277-AA98-A835EB29F5C1}");
inline constexpr QnHost::TGUID QnDateTimeDataType =
    QnHost::MakeGUID("{475D7D8B-4796-42A5-8F8E-B512B8FD2704}");

// Change events: a sink or state pin reports a value it received.
using TQnBoolChangeEvent = QnHost::TMethod<void(TQnPin* Sender, bool AValue)>;
using TQnFloatChangeEvent = QnHost::TMethod<void(TQnPin* Sender, float AValue)>;
using TQnIntegerChangeEvent = QnHost::TMethod<void(TQnPin* Sender, int32_t AValue)>;
using TQnInt64ChangeEvent = QnHost::TMethod<void(TQnPin* Sender, int64_t AValue)>;
using TQnRealChangeEvent = QnHost::TMethod<void(TQnPin* Sender, double AValue)>;
using TQnIntValueRangeChangeEvent = QnHost::TMethod<void(
    TQnPin* Sender, int32_t AValue, int32_t AMin, int32_t AMax, bool RangesFilled)>;
using TQnInt64ValueRangeChangeEvent = QnHost::TMethod<void(
    TQnPin* Sender, int64_t AValue, int64_t AMin, int64_t AMax, bool RangesFilled)>;
using TQnRealValueRangeChangeEvent = QnHost::TMethod<void(
    TQnPin* Sender, double AValue, double AMin, double AMax, bool RangesFilled)>;
using TQnIntRangeChangeEvent = QnHost::TMethod<void(TQnPin* Sender, int32_t AMin, int32_t AMax)>;
using TQnInt64RangeChangeEvent = QnHost::TMethod<void(TQnPin* Sender, int64_t AMin, int64_t AMax)>;
using TQnRealRangeChangeEvent = QnHost::TMethod<void(TQnPin* Sender, double AMin, double AMax)>;

// Pin notification events: when one is set, the pin hands every delivery to it instead of
// delivering by itself, and its result is the delivery's result.
template <class THandler>
using TQnStreamNotificationEvent =
    QnHost::TMethod<TQnNotifyResult(THandler* Handler, PDataTypeID DataTypeID,
                                    IQnNotifyOperation* Operation, TQnNotifyState State)>;
using TQnBoolPinNotificationEvent = TQnStreamNotificationEvent<IQnBoolStream>;
using TQnFloatPinNotificationEvent = TQnStreamNotificationEvent<IQnFloatStream>;
using TQnIntegerPinNotificationEvent = TQnStreamNotificationEvent<IQnIntegerStream>;
using TQnInt64PinNotificationEvent = TQnStreamNotificationEvent<IQnInt64Stream>;
using TQnPinNotificationEvent = TQnStreamNotificationEvent<IQnDataStream>;
// The clock event of a source pin is handed the pin itself.
using TQnClockPinNotificationEvent = QnHost::TMethod<TQnNotifyResult(
    TQnPin* Sender, PDataTypeID DataTypeID, IQnNotifyOperation* Operation, TQnNotifyState State)>;

// The global send function of the IQnDataStream data type: hands the operation to the handler's
// IQnDataStream, or answers the empty set when the handler has none. Sender is not used.
TQnNotifyResult SendToDataStream(TQnPin* Sender, IQnStream* Handler, PDataTypeID DataTypeID,
                                 IQnNotifyOperation* Operation, TQnNotifyState State);
