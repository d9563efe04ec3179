// TQnSourcePin, the output pin: one connection record per linked sink, the data type agreed with
// each (with a format converter put in between when they share none), the delivery of every
// operation to all sinks in an order adjusted after each delivery, the loop limits, and the
// function sources that let a sink refuse a link that would close a loop.
#pragma once

#include "pins/core/QnOnDemand.h"
#include "pins/core/QnReentryMark.h"
#include "pins/links/QnFanOutSlot.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnPin.h"
#include "pins/links/QnSinkPinLists.h"

#include <atomic>
#include <vector>

// What a data type negotiation found: the data type (null when nothing fits), and the converter
// class to make or the existing converter to reuse when the type needs one.
struct TQnNegotiation {
  // The agreed data type, the converter class to make and the converter to reuse.
  QnHost::TGUID DataTypeID;
  TQnFormatConverterClass ConverterClass = nullptr;
  TQnFormatConverter* Converter = nullptr;
};

class TQnFanOutTable;
struct TQnFanOutEntry;

class TQnSourcePin : public TQnStreamPin {
  QN_CLASS(TQnSourcePin)
  // The walks and the renegotiation of data type groups read and refresh the records.
  friend class TQnDataTypeWalk;
  friend class TQnDataTypeRenegotiation;
  friend class TQnDownStreamProbe; // reads what depends on the pin

public:
  // Nested deliveries through one pin beyond which a loop is assumed (EQnException): ordinary ones,
  // and those over a link just made.
  static constexpr int32_t MaxSendingDepth = 200;
  static constexpr int32_t MaxNewLinkDepth = 10;
  // An output pin of AOwner (AOwnerLock: see TQnPin). Link sinks with Connect, from either side;
  // send with Notify.
  explicit TQnSourcePin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock = nullptr);
  // Drops every link and frees the converters the pin made.
  ~TQnSourcePin() override;
  // Marks the pin gone in its delivery tables too, then as every pin.
  void BeforeDestruction() override;

  // ---- Linking ----

  // Links OtherPin (a sink, state pin or placeholder) as a sink served after NotifyAfterPin, whose
  // own ConnectAfter makes the link; false for any other pin or when refused.
  virtual bool ConnectSinkAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin);
  // Whether negotiation towards Sink (new converters allowed) finds a data type.
  virtual bool CanFeedSink(TQnBasicPin* Sink, bool UseConverters);
  // The sinks of this pin's component that its value is computed from: list them so that a link
  // closing a loop through the component is refused. The list is made at the first call.
  TQnFunctionSinkPinList* FunctionSources() { return &FParts.Get(this).FunctionSources; }
  // The sinks of this pin's component whose data types this pin passes on: list them to make the
  // pins one data type group. The list is made at the first call.
  TQnDataTypeSinkPinList* DataTypeSources() { return &FParts.Get(this).DataTypeSources; }
  // The function sources for reading them without making the list: null (or empty) while the
  // pin follows no sink.
  const TQnFunctionSinkPinList* FunctionSourcesIfMade() const {
    const TQnSourceParts* Parts = FParts.Peek();
    return Parts ? &Parts->FunctionSources : nullptr;
  }
  // The data type sources the same way: null (or empty) while there are none.
  const TQnDataTypeSinkPinList* DataTypeSourcesIfMade() const {
    const TQnSourceParts* Parts = FParts.Peek();
    return Parts ? &Parts->DataTypeSources : nullptr;
  }
  // The data type this pin would send to Sink: its own last type that Sink accepts; else, with
  // UseConverters, one of its converters that already serves another sink; else, with
  // AllowNewConverters too, the last registered converter class that fits. Converters are never
  // chained.
  TQnNegotiation NegotiateDataType(TQnBasicPin* Sink, bool UseConverters, bool AllowNewConverters);

  // ---- Delivery ----

  // Serves the state link, then every sink in the current order, with no section of this pin held
  // during the calls; answers what the state link answered. Raises EQnException when deliveries
  // through this pin nest deeper than MaxSendingDepth.
  TQnNotifyResult Notify(IQnNotifyOperation* Operation) override;
  // What Notify does with an operation of exactly the class Class whose Value is at Value, done
  // with no operation when none is needed: every receiver takes such values straight
  // (TQnBinding::DeliverValue), and no state link or delivery trace waits for the operation.
  // Answers true when it sent the value; false, sending nothing, when the caller must send the
  // operation with Notify. Raises what Notify raises.
  bool NotifyValue(const void* Value, const QnHost::TClassInfo* Class) {
    return FTable.MayServeValues() && ServeValue(Value, Class);
  }
  // Sends this pin's current value over a link just made (the submit function sees nsNewLink).
  virtual void SendNewLink(TQnBasicPin* Sink, TQnSubmit SubmitFunction);
  // SendNewLink over the existing link to Sink; nothing when Sink is not linked.
  virtual void SendNewLinkTo(TQnBasicPin* Sink);
  // The calls that do for every delivery to Receiver of the data type DataTypeID what
  // SubmitFunction (this pin's submit function of the type) does when the state has no
  // nsNewLink: a pin whose submit function hands the operation on to one interface of the
  // receiver answers that interface's own call, and one that knows the receiver's class may add
  // a call for operations of the class it sends. Empty, the default, keeps SubmitFunction. Asked
  // with this pin's write section held, when a delivery table is built; the answer must hold for
  // as long as the link stands.
  virtual TQnBinding BindSubmit(TQnBasicPin* Receiver, const QnHost::TGUID& DataTypeID,
                                TQnSubmit SubmitFunction);

  // ---- Queries ----

  // The number of sinks linked.
  virtual int GetSinkCount();
  // The sink at Index in delivery order (the real sink, not a converter before it); EListError out
  // of bounds.
  virtual TQnBasicPin* GetSinkPin(int Index);
  // The data type of the link at Index; EListError out of bounds.
  QnHost::TGUID GetSinkConnectionID(int Index);
  // The sink's display name, with the root form when the sink lies under another root.
  std::string GetLinkStr(int Item);
  // Whether a sink with the full name SinkName (with or without the root form) is linked.
  bool IsLinkedTo(const std::string& SinkName);
  // The number of converters the pin made and holds.
  int ConverterCount();
  // Where an editor holds this pin; null is written there when the pin is destroyed.
  TQnSourcePin** CurrentEditorPtr = nullptr;

  // ---- Persistence ----

  // Declares "SinkPins".
  void DefineProperties(QnHost::TFiler* Filer) override;
  // Reads "SinkPins".
  void ReadLinks(QnHost::TReader* Reader) override;
  // Puts the sinks of Stored (the order a form stores them in) first, in that order; sinks the
  // pin has beside them follow in the order they had. Pins that are not its sinks are skipped.
  void OrderSinksAsStored(const std::vector<TQnBasicPin*>& Stored);
  // Writes "SinkPins".
  virtual void WriteSinkPins(QnHost::TWriter* Writer);
  // Whether "SinkPins" is stored: the pin has sinks.
  virtual bool HasSinkPinsToStore() { return GetSinkCount() > 0; }
  bool HasLinksToStore() override {
    return TQnStreamPin::HasLinksToStore() || HasSinkPinsToStore();
  }

  // ---- Framework internals: TQnBasicPin's virtuals, as a source answers them ----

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
  int32_t GetConnectedPinCount() override { return GetSinkCount(); }
  TQnBasicPin* GetConnectedPin(int Index) override { return GetSinkPin(Index); }
  void StateLinkJoined() override;
  int32_t QueryDataType(const QnHost::TGUID& DataTypeID, void** Intf) override;
  QnHost::TGUID GetPrimaryConnectionID() override;
  // The data type group walks (links/internal/QnDataTypeGroups.h): this pin's own types, then what
  // the sinks of its DataTypeSources allow.
  void CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) override;
  void CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) override;
  int32_t CheckDownStreamType(const QnHost::TGUID& DataTypeID) override;
  int32_t CheckUpStreamType(const QnHost::TGUID& DataTypeID) override;
  void CollectSourceChain(TQnSourceChains* Chains, IQnObjectList* Chain) override;

private:
  // Drops Sink from the output pins of this pin's converters, outside this pin's sections; with
  // FreeUnused a converter left with no link is freed once no call runs in it.
  void UnlinkConverterOutputs(TQnBasicPin* Sink, bool FreeUnused);
  // Frees a converter taken out of the pin's list once no call into its input runs.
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
  // RecordsChanged for a record whose data type and submit function were just changed in place.
  void RecordRetyped();
  // After Record (null: several records) was marked unlinked and taken out: the tables still
  // serving it check marks.
  void RecordUnlinked(const TQnPinEntry* Record);
  void RebuildTable();
  // A table of the current records, as of Version, with the write section held.
  TQnFanOutTable* NewTable(uint32_t Version);
  // RecordsChanged for a link or a re-order, with the write section held: while deliveries serve
  // the table, the thread that changed the records builds the next one, so that a sending thread
  // does not wait for this pin's write section. Otherwise the next delivery builds it, so that
  // linking many sinks with no delivery in between costs one build.
  void RecordsChangedPublishing();
  // The table of the current records for a delivery that found an older one, held by Frame:
  // one published meanwhile, else one this thread builds with the write section.
  TQnFanOutTable* UpToDateTable(TQnDeliveryFrame& Frame);
  // The current table, up to date with the records, held by Frame.
  inline const TQnFanOutTable& HeldTable(TQnDeliveryFrame& Frame);
  // After a delivery: the order is adjusted (AdjustOrder, with the write section) only when a sink
  // reported changed data, a level is above 0 or an after-pin changed.
  void FinishDelivery(bool AnyChanged);
  // NotifyValue once the current table's mark says that it may serve values.
  bool ServeValue(const void* Value, const QnHost::TClassInfo* Class);
  void AdjustOrder();
  // Traces the delivery to each sink that a receiver of the table serves.
  void TraceEntry(const TQnFanOutTable& Table, const TQnFanOutEntry& Entry,
                  IQnNotifyOperation* Operation);

  // The converters this pin made: null (or empty) while it made none.
  TQnFormatConverterList* MadeConverters() const {
    TQnSourceParts* Parts = FParts.Peek();
    return Parts ? &Parts->FormatConverters : nullptr;
  }

  // The connection records, in delivery order; guarded by Lock().
  TQnSinkPinEntryList FSinkPins;
  // What few sources have, made with the first of them: the converters this pin made (owning;
  // guarded by Lock()), and the function and data type sources.
  struct TQnSourceParts {
    explicit TQnSourceParts(TQnSourcePin* AOwner)
        : FunctionSources(AOwner), DataTypeSources(AOwner) {}
    TQnFormatConverterList FormatConverters;
    TQnFunctionSinkPinList FunctionSources;
    TQnDataTypeSinkPinList DataTypeSources;
  };
  TQnOnDemand<TQnSourceParts> FParts;
  // What deliveries serve: FSinkPins as of FRecordsVersion, which every change of the records
  // raises under the write section.
  TQnFanOutSlot FTable;
  std::atomic<uint32_t> FRecordsVersion{0};
  // The records version and data type dependants epoch as of which no record can change when a
  // sink of the records' type is linked (links/internal/QnDataTypeGroups.h); guarded by Lock().
  uint32_t FQuietVersion = ~0u;
  uint32_t FQuietEpoch = 0;
  // The one-byte fields last, together, with no padding between them.
  // Whether some level is above 0, and whether an after-pin changed since the order was last
  // adjusted: only then does a delivery end with a re-ordering.
  std::atomic<bool> FLevelsActive{false};
  std::atomic<bool> FOrderDirty{false};
  // Set while this thread answers a dependency question, so that a cycle of dependencies ends.
  TQnReentryMark FInDependOn;
  // Set while a sink is being unlinked (under the write section), so that the unlinking does not
  // re-enter itself and the sinks are not re-ordered meanwhile.
  bool FInDisconnect = false;
};
QN_DEFINE_CLASS(TQnSourcePin, TQnStreamPin);
