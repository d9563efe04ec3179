// TQnSourcePin, the output pin: one connection record per linked sink, the data type agreed with
// each (with a format converter put in between when they share none), the delivery of every
// operation to all sinks in an order adjusted after each delivery, the loop limits, and the
// function sources that let a sink refuse a link that would close a loop.
#pragma once

#include "pins/core/QnReentryMark.h"
#include "pins/links/QnFanOutSlot.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnPin.h"
#include "pins/links/QnSinkPinLists.h"

#include <atomic>

// What a data type negotiation found: the data type (null when nothing fits), and the converter
// class to make or the existing converter to reuse when the type needs one.
struct TQnNegotiation {
  QnHost::TGUID DataTypeID;
  TQnFormatConverterClass ConverterClass = nullptr;
  TQnFormatConverter* Converter = nullptr;
};

class TQnSourcePin : public TQnStreamPin {
  QN_CLASS(TQnSourcePin)
  // The walks and the renegotiation of data type groups read and refresh the records.
  friend class TQnDataTypeWalk;
  friend class TQnDataTypeRenegotiation;

public:
  // Nested deliveries through one pin beyond which a loop is assumed.
  static constexpr int32_t MaxSendingDepth = 200;
  static constexpr int32_t MaxNewLinkDepth = 10;

  explicit TQnSourcePin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock = nullptr);
  ~TQnSourcePin() override;

  // Declares "SinkPins".
  void DefineProperties(QnHost::TFiler* Filer) override;
  void PinDestroying(TQnBasicPin* APin) override;
  void ReplacePin(TQnBasicPin* OldPin, TQnBasicPin* NewPin) override;
  void SetAfterPinByName(TQnBasicPin* APin, const std::string& AfterPinName) override;
  std::string GetAfterPinDisplayName(TQnPin* APin) override;
  void UnlinkPin(TQnBasicPin* Sink, bool KeepAsUnloaded) override;
  void LinkPin(TQnBasicPin* Sink, TQnBasicPin* NotifyAfterPin) override;
  bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                    TQnFormatConverterClass& ConverterClass, bool UseConverters) override;
  TQnPinType GetPinType() override { return ptSource; }
  TQnBasicPin* GetNotifyAfterPin(TQnBasicPin* APin) override;
  bool DirectDependsOn(TQnBasicPin* OtherPin) override;
  QnHost::TGUID GetConnectionID(TQnBasicPin* OtherPin) override;
  bool DependsOn(TQnBasicPin* OtherPin) override;
  bool IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) override;
  bool IsConnected() override;
  bool IsConnectedTo(TQnBasicPin* OtherPin) override;
  bool IsConnectedByConverterTo(TQnBasicPin* OtherPin) override;
  bool ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) override;
  bool CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                       bool UseConverters) override;
  void Disconnect() override;
  // Serves the state link, then every sink in the current order; raises EQnException when
  // deliveries through this pin nest deeper than MaxSendingDepth.
  TQnNotifyResult Notify(IQnNotifyOperation* Operation) override;
  bool HasLinksToStore() override {
    return TQnStreamPin::HasLinksToStore() || HasSinkPinsToStore();
  }
  // Reads "SinkPins".
  void ReadLinks(QnHost::TReader* Reader) override;
  int32_t GetConnectedPinCount() override { return GetSinkCount(); }
  TQnBasicPin* GetConnectedPin(int Index) override { return GetSinkPin(Index); }
  void StateLinkJoined() override;
  int32_t QueryDataType(const QnHost::TGUID& DataTypeID, void** Intf) override;
  QnHost::TGUID GetPrimaryConnectionID() override;
  // The data type group walks (QnDataTypeGroups.cpp): this pin's own types, then what the sinks
  // of its DataTypeSources allow.
  void CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) override;
  void CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) override;
  int32_t CheckDownStreamType(const QnHost::TGUID& DataTypeID) override;
  int32_t CheckUpStreamType(const QnHost::TGUID& DataTypeID) override;
  void CollectSourceChain(TQnSourceChains* Chains, IQnObjectList* Chain) override;

  virtual int GetSinkCount();
  virtual TQnBasicPin* GetSinkPin(int Index);
  // Whether negotiation towards Sink (new converters allowed) finds a data type.
  virtual bool CanFeedSink(TQnBasicPin* Sink, bool UseConverters);
  // Sends this pin's current value over a link just made (the submit function sees nsNewLink).
  virtual void SendNewLink(TQnBasicPin* Sink, TQnSubmit SubmitFunction);
  virtual void SendNewLinkTo(TQnBasicPin* Sink);
  virtual void WriteSinkPins(QnHost::TWriter* Writer);
  virtual bool HasSinkPinsToStore() { return GetSinkCount() > 0; }
  // Asks a sink, state pin or placeholder to make the link; false for any other pin.
  virtual bool ConnectSinkAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin);

  // The data type this pin would send to Sink: its own last type that Sink accepts; else, with
  // UseConverters, one of its converters that already serves another sink; else, with
  // AllowNewConverters too, the last registered converter class that fits. Converters are never
  // chained.
  TQnNegotiation NegotiateDataType(TQnBasicPin* Sink, bool UseConverters, bool AllowNewConverters);

  // The sink's display name, with the root form when the sink lies under another root.
  std::string GetLinkStr(int Item);
  bool IsLinkedTo(const std::string& SinkName);
  QnHost::TGUID GetSinkConnectionID(int Index);
  int ConverterCount();
  TQnFunctionSinkPinList* FunctionSources() { return &FFunctionSources; }
  TQnDataTypeSinkPinList* DataTypeSources() { return &FDataTypeSources; }

  // Where an editor holds this pin; null is written there when the pin is destroyed.
  TQnSourcePin** CurrentEditorPtr = nullptr;

private:
  // Drops Sink from the output pins of this pin's converters, outside this pin's sections; with
  // FreeUnused a converter left with no link is freed once no call runs in it.
  void UnlinkConverterOutputs(TQnBasicPin* Sink, bool FreeUnused);
  // Frees a converter taken out of FFormatConverters once no call into its input runs.
  void FreeConverterWhenIdle(TQnFormatConverter* Converter);
  // Waits until no other thread is inside a call from this pin into Receiver; this thread's
  // hold on both pins' locks and their owners' is given up meanwhile.
  void WaitForCallsInto(TQnBasicPin* Receiver);
  // Order of the sinks after a delivery: levels fall by one, then ascending level, then every
  // sink with an after-pin right behind that pin's record. Answers whether a record moved.
  bool ReorderSinks();

  // The delivery (QnSourceDelivery.cpp): the table of the current records, rebuilt when they
  // changed, and the adaptive order after a delivery that changed data.
  void RecordsChanged();
  void RebuildTable();
  void FinishDelivery(bool AnyChanged);

  TQnSinkPinEntryList FSinkPins;
  TQnFormatConverterList FFormatConverters;
  TQnFunctionSinkPinList FFunctionSources{this};
  TQnDataTypeSinkPinList FDataTypeSources{this};
  // Set while this thread answers a dependency question, so that a cycle of dependencies ends.
  TQnReentryMark FInDependOn;
  // Set while a sink is being unlinked (under the write section), so that the unlinking does not
  // re-enter itself and the sinks are not re-ordered meanwhile.
  bool FInDisconnect = false;
  // What deliveries serve: FSinkPins as of FRecordsVersion, which every change of the records
  // raises under the write section.
  TQnFanOutSlot FTable;
  std::atomic<uint32_t> FRecordsVersion{0};
  // Whether some level is above 0, and whether an after-pin changed since the order was last
  // adjusted: only then does a delivery end with a re-ordering.
  std::atomic<bool> FLevelsActive{false};
  std::atomic<bool> FOrderDirty{false};
};
QN_DEFINE_CLASS(TQnSourcePin, TQnStreamPin);
