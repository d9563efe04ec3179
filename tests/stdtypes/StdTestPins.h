// Probes for the standard types tests: a sink that implements a chosen set of stream interfaces
// and records every delivery, and a recorder for change events.
#pragma once

#include "stdtypes/QnStdTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TDelivery {
  QnHost::TGUID DataTypeID;
  QnHost::TIntfRef<IQnNotifyOperation> Operation;
  TQnNotifyState State;

  template <class TOperation> TOperation* As() const {
    return OperationAs<TOperation>(Operation.Get());
  }
  std::string ClassName() const { return Operation->Instance()->ClassName(); }
};

// Accepts exactly the data types of TStreams and keeps every operation it receives.
template <class... TStreams>
class TProbeSinkPin : public QnHost::TImplements<TQnSinkPin, TStreams...> {
public:
  TProbeSinkPin() : QnHost::TImplements<TQnSinkPin, TStreams...>(nullptr) {}

  TQnNotifyResult DispatchData(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState State) override {
    Deliveries.push_back({*DataTypeID, QnHost::TIntfRef<IQnNotifyOperation>(Operation), State});
    return Result;
  }

  std::vector<TDelivery> Deliveries;
  TQnNotifyResult Result = 0;
};

// A standard integer sink of a class of its own (so it is served through its DispatchData), which
// records the id of each operation it receives, keeping no reference; from any thread.
class TIdRecordingSinkPin : public TQnIntegerSinkPin {
  QN_CLASS(TIdRecordingSinkPin)
public:
  TIdRecordingSinkPin() : TQnIntegerSinkPin(nullptr, {}, nullptr) {}
  TQnNotifyResult DispatchData(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                               TQnNotifyState State) override {
    {
      const std::lock_guard<std::mutex> Guard(IdsMutex);
      Ids.push_back(Operation->Instance()->OperationID());
    }
    return TQnIntegerSinkPin::DispatchData(DataTypeID, Operation, State);
  }
  std::mutex IdsMutex;
  std::vector<uint32_t> Ids;
};
QN_DEFINE_CLASS(TIdRecordingSinkPin, TQnIntegerSinkPin);

// The pin as submit functions receive it.
inline IQnStream* StreamOf(TQnBasicPin* Pin) {
  return Pin;
}

// Hands Operation to the pin the way a submit function does: through the pin's stream TStream.
template <class TStream> void DeliverTo(TQnBasicPin* Pin, IQnNotifyOperation* Operation) {
  QnHost::TIntfRef<TStream> Stream = QnHost::Supports<TStream>(StreamOf(Pin));
  ASSERT_TRUE(Stream) << Pin->ClassName();
  const QnHost::TGUID ID = TStream::IID;
  EXPECT_EQ(Stream->DispatchData(&ID, Operation, nsLastIteration), 0);
}

// Records the values a change event reports, with the pin that reported each.
template <class TValue> struct TChangeLog {
  void Changed(TQnPin* Sender, TValue AValue) {
    Senders.push_back(Sender);
    Values.push_back(AValue);
  }
  template <class TEvent> TEvent Event() { return TEvent::template Of<&TChangeLog::Changed>(this); }

  std::vector<TQnPin*> Senders;
  std::vector<TValue> Values;
};

// Pins and other objects made by New, freed at the end of the scope that holds them.
struct TFreeObject {
  void operator()(QnHost::TObject* Object) const { QnHost::Free(Object); }
};
template <class T> using TOwned = std::unique_ptr<T, TFreeObject>;
template <class T, class... TArgs> TOwned<T> Make(TArgs&&... Args) {
  return TOwned<T>(QnHost::New<T>(std::forward<TArgs>(Args)...));
}
