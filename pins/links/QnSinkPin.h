// TQnSinkPin, the input pin of a component: linked to at most one source at a time (directly or
// through a format converter) or joined to one state link. It holds the link from the sink's
// side, chooses the data type for sending back up to the source, and refuses a source whose value
// already depends on it. Concrete sinks receive the data through the stream interface they
// implement.
#pragma once

#include "pins/core/QnOnDemand.h"
#include "pins/links/QnPin.h"

#include <atomic>

class TQnSourcePin;

class TQnSinkPin : public TQnStreamPin {
  QN_CLASS(TQnSinkPin)
  friend class TQnSourcePin;   // names the converter's output pin when it puts one in between
  friend class TQnBasicPin;    // the same on a state link
  friend class TQnUnloadedPin; // a placeholder becomes the sink's source
  // The walks and the renegotiation of data type groups read and refresh the link fields.
  friend class TQnDataTypeWalk;
  friend class TQnDataTypeRenegotiation;
  friend class TQnDownStreamProbe; // reads what depends on the pin

public:
  // An input pin of AOwner (AOwnerLock: see TQnPin). A concrete sink implements the stream
  // interfaces of the data types it takes and receives through them.
  explicit TQnSinkPin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock = nullptr);
  // Drops the source link.
  ~TQnSinkPin() override;

  // ---- Linking ----

  // Links to OtherPin (a source, a state pin or a placeholder), dropping any earlier link; null
  // drops the link and answers true. NotifyAfterPin is handed to the source, which serves this sink
  // after it. False when refused (no data type fits, a loop, a position that cannot be).
  bool ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) override;
  // Connect(Value).
  void SetSourcePin(TQnBasicPin* Value) { Connect(Value); }
  // Links this sink to the source of another sink; null drops the link; an object that is no sink
  // raises EConvertError.
  void Assign(QnHost::TPersistent* Source) override;
  // Whether SourcePin could be this sink's source (UseConverters: through a converter).
  virtual bool CanConnectUpStream(TQnSourcePin* SourcePin, bool UseConverters);
  // When set, no up-stream data type is required for a link.
  bool IgnoreUpstream() const { return FIgnoreUpstream.load(std::memory_order_relaxed); }
  void SetIgnoreUpstream(bool Value) { FIgnoreUpstream.store(Value, std::memory_order_relaxed); }
  // Links the sink to the source named Source (ident path) or SourceName (display path), a
  // placeholder when it is not loaded yet; "nil" drops the link. Root and SaveForm are not used.
  // False when the link is refused.
  bool TryLinkTo(QnHost::TComponent* Root, const std::string& Source, const std::string& SourceName,
                 bool SaveForm);

  // ---- Delivery ----

  // Sends Operation up stream to the source, when an up-stream data type was found; the empty set
  // otherwise.
  TQnNotifyResult Notify(IQnNotifyOperation* Operation) override;

  // ---- Queries ----

  // The pin this sink is linked to: a source, a placeholder, or a state link member.
  virtual TQnBasicPin* GetSourcePin();
  // The converter between the source and this sink, or null.
  TQnFormatConverter* GetFormatConverter();
  // The data type the source sends to this sink, and the one this sink sends back up; the null GUID
  // without a link.
  QnHost::TGUID GetDownStreamID();
  QnHost::TGUID GetUpStreamID();
  // The names of those two data types; empty without a link.
  std::string GetDownStreamLinkName();
  std::string GetUpStreamLinkName();
  // The display name of the source, with the root form when the source lies on another root;
  // empty without a source.
  std::string GetLinkStr();
  // Where an editor holds this pin; null is written there when the pin is destroyed.
  TQnSinkPin** CurrentEditorPtr = nullptr;

  // ---- Persistence ----

  // Declares "SourcePin" and "StateConverter".
  void DefineProperties(QnHost::TFiler* Filer) override;
  // Reads "SourcePin".
  void ReadLinks(QnHost::TReader* Reader) override;
  // Writes "SourcePin".
  virtual void WriteSourcePin(QnHost::TWriter* Writer);
  // Whether "SourcePin" is stored.
  virtual bool HasSourcePinToStore();
  // "StateConverter": the converter between a member of the sink's state link and the sink.
  virtual void ReadStateConverter(QnHost::TReader* Reader);
  virtual void WriteStateConverter(QnHost::TWriter* Writer);
  bool HasLinksToStore() override {
    return TQnStreamPin::HasLinksToStore() || HasSourcePinToStore();
  }
  bool HasStateConverter() override;

  // ---- Framework internals: TQnBasicPin's virtuals, as a sink answers them ----

  void PinDestroying(TQnBasicPin* APin) override;
  void UnlinkPin(TQnBasicPin* APin, bool KeepAsUnloaded) override;
  bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                    TQnFormatConverterClass& ConverterClass, bool UseConverters) override;
  TQnPinType GetPinType() override { return ptSink; }
  TQnBasicPin* GetNotifyAfterPin(TQnBasicPin* APin) override;
  bool DirectDependsOn(TQnBasicPin* OtherPin) override;
  // The up-stream data type; OtherPin is not looked at.
  QnHost::TGUID GetConnectionID(TQnBasicPin* OtherPin) override;
  bool DependsOn(TQnBasicPin* OtherPin) override;
  // Whether data can flow from OtherPin to this sink.
  bool IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) override;
  bool IsConnected() override;
  bool IsConnectedTo(TQnBasicPin* OtherPin) override;
  bool IsConnectedByConverterTo(TQnBasicPin* OtherPin) override;
  // The source judges the position.
  bool CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                       bool UseConverters) override;
  // Leaves the state link and drops the source link.
  void Disconnect() override;
  int32_t GetConnectedPinCount() override;
  TQnBasicPin* GetConnectedPin(int Index) override;
  bool CheckConnectState(TQnStateDispatcher* ADispatcher, TQnFormatConverter*& Converter,
                         TQnFormatConverterClass& ConverterClass, bool UseConverters) override;
  void DisconnectStreamLinks() override;
  bool ConnectToState(TQnStateDispatcher* ADispatcher) override;
  // Asks the members of the link, in order, to take this sink in.
  bool ConnectToStateAfter(TQnStateDispatcher* ADispatcher, TQnBasicPin* NotifyAfterPin) override;
  void StateLinkJoined() override;
  int32_t QueryDataType(const QnHost::TGUID& DataTypeID, void** Intf) override;
  QnHost::TGUID GetPrimaryConnectionID() override;
  // The data type group walks (links/internal/QnDataTypeGroups.h): this sink's own types, then what
  // the sources that follow its type allow.
  void CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) override;
  void CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) override;
  int32_t CheckDownStreamType(const QnHost::TGUID& DataTypeID) override;
  int32_t CheckUpStreamType(const QnHost::TGUID& DataTypeID) override;
  void CollectSourceChain(TQnSourceChains* Chains, IQnObjectList* Chain) override;

  // ---- Framework internals: negotiation and the dependants the source lists keep ----

  // The up-stream type: PreferredID when the source takes it back, else the accepted candidate
  // nearest the end of the source's list; null when none.
  void ChooseUpStreamType(TQnSourcePin* SourcePin, const QnHost::TGUID& PreferredID,
                          QnHost::TGUID& ID);
  // After a link was made with the down-stream type ChangedID: every other link of the data
  // type group whose type differs is negotiated again and sends its current value once more.
  void RenegotiateDataTypes(const QnHost::TGUID& ChangedID);
  // Called by a source's FunctionSources and DataTypeSources lists as they take this sink in or let
  // it go.
  void AddFunctionDependant(TQnSourcePin* ASource);
  void RemoveFunctionDependant(TQnSourcePin* ASource);
  void AddDataTypeDependant(TQnSourcePin* ASource);
  void RemoveDataTypeDependant(TQnSourcePin* ASource);

private:
  // Up stream is off when ignored or when the sink has no data types of its own.
  bool UpstreamOff();
  void ClearSourceLink();
  // The up-stream data type towards OtherPin within the state link, as text.
  std::string StateLinkName();

  // The link fields, all guarded by Lock().
  // The pin that actually sends to this sink: the source, or a converter's output pin.
  TQnBasicPin* FConnectionSourcePin = nullptr;
  // The pin this sink is linked to.
  TQnBasicPin* FRealSourcePin = nullptr;
  // The same, except that it names a new source already while the source records the link, so
  // that every query made meanwhile sees it. Queries read this one.
  TQnBasicPin* FIntRealSourcePin = nullptr;
  TQnSubmit FSubmitFunction;
  QnHost::TGUID FConnectedID;
  // The sources of the sink's component that list it as a function or data type source, which
  // few sinks have (made at the first).
  struct TQnSinkDependants {
    QnHost::TList<TQnSourcePin*> Function;
    QnHost::TList<TQnSourcePin*> DataType;
  };
  TQnOnDemand<TQnSinkDependants> FDependants;
  // The data type dependants, empty while none was ever added.
  const QnHost::TList<TQnSourcePin*>& DataTypeDependants() const;
  // The one-byte fields last, in what would otherwise be padding.
  std::atomic<bool> FIgnoreUpstream{false};
  // Set while the members of a state link are asked to take this sink in.
  bool FInConnect = false;
};
QN_DEFINE_CLASS(TQnSinkPin, TQnStreamPin);
