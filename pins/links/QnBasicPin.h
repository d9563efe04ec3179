// TQnBasicPin, the abstract pin: membership of one state link, names, compatibility, and the
// virtual operations through which pins link, unlink and deliver. Every basic pin is in the pin
// registry from the end of its construction to the start of its destruction, and tells the pin
// observers about its life.
#pragma once

#include "pins/core/QnAtomicPointer.h"
#include "pins/core/QnDataTypes.h"
#include "pins/core/QnDestroyLock.h"
#include "pins/core/QnObject.h"
#include "pins/links/QnIndexedPin.h"

#include "host/classes/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QnHost {
class TFiler;
class TReader;
class TWriter;
} // namespace QnHost
class TQnBasicPinList;
class TQnFormatConverter;
class TQnPinCollection;
class TQnStateDispatcher;

enum TQnPinType : uint8_t { ptSource, ptSink, ptState, ptEvent, ptDispatcher };

// The framework's own kinds of pin that other parts of it define: state pins, and placeholders
// that stand for pins not loaded yet. Every other pin is plain.
enum TQnPinKind : uint8_t { pkPlain, pkState, pkPlaceholder };

// The design switch: while it is set, every pin answers IsDesigning false. Nothing in the
// framework sets it.
void SetQnNeverDesigning(bool Value);
bool QnNeverDesigning();

// Whether the pin belongs to a format converter, for which the design-mode test is skipped.
bool IsFormatConverterPin(TQnBasicPin* APin);

class TQnBasicPin : public QnHost::TImplements<TQnPinObject, IQnStream> {
  QN_CLASS(TQnBasicPin)
  friend class TQnPinList;         // sets FOwnerPinList
  friend class TQnStateDispatcher; // sets FDispatcher of its members
  friend class TQnLoadSession;     // puts the stored root form name back when a read fails
  friend class TQnBasicPinList;    // holds pins while it asks them for their names
  friend class TQnInternalPinList; // keeps its entry of the pin in FRegistryEntry
  friend class TQnHeldPins;
  friend void UnregisterQnPin(TQnBasicPin*);
  friend void QnNoteReference(TQnBasicPin*, TQnBasicPin*);
  friend void QnDropReferences(TQnBasicPin*);
  friend void ForEachReferringPin(TQnBasicPin*, TQnBasicPin*, void (*)(void*, TQnBasicPin*), void*);
  friend void ForEachListedPin(const TQnBasicPinList*, bool (*)(void*, TQnBasicPin*), void*);

public:
  TQnBasicPin();

  // Enters the pin registry and tells the observers.
  void AfterConstruction() override;
  // Drops every link, tells the observers and every registered pin, and leaves the registry.
  void BeforeDestruction() override;

  virtual QnHost::TComponent* GetOwner() { return nullptr; }
  virtual bool IsRootDestroying() { return false; }
  // Drops the link with APin on this side only.
  virtual void UnlinkPin(TQnBasicPin*, bool /*KeepAsUnloaded*/) {}
  // Records a link with APin made on APin's side.
  virtual void LinkPin(TQnBasicPin*, TQnBasicPin* /*NotifyAfterPin*/) {}
  virtual void ReleaseIfUnused() {}
  virtual bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                            TQnFormatConverterClass& ConverterClass, bool UseConverters);
  virtual TQnPinType GetPinType();
  virtual TQnBasicPin* GetNotifyAfterPin(TQnBasicPin* APin);
  virtual bool DirectDependsOn(TQnBasicPin* OtherPin) { return DependsOn(OtherPin); }
  virtual QnHost::TGUID GetConnectionID(TQnBasicPin*) { return QnHost::GUID_NULL; }
  virtual std::string GetRootName();
  virtual QnHost::TComponent* GetRoot();
  virtual std::string GetName();
  virtual std::string GetSaveName() { return GetName(); }
  virtual std::string GetOwnerName();
  virtual std::string GetFullName(bool IncludeRootForm);
  virtual std::string GetFullIdentName(bool IncludeRootForm);
  virtual bool DependsOn(TQnBasicPin* OtherPin);
  virtual bool IsCompatible(TQnBasicPin* OtherPin, bool UseConverters);
  virtual bool IsConnected() { return IsStateConnected(); }
  virtual bool IsStateConnected();
  virtual bool IsConnectedTo(TQnBasicPin* OtherPin) { return IsConnectedByStateTo(OtherPin); }
  virtual bool IsConnectedToState(TQnStateDispatcher* ADispatcher);
  virtual bool IsConnectedByStateTo(TQnBasicPin* OtherPin);
  virtual bool IsConnectedByConverterTo(TQnBasicPin*) { return false; }
  virtual bool ConnectByState(TQnBasicPin* OtherPin) {
    return ConnectByStateAfter(OtherPin, nullptr);
  }
  // Joins this pin and OtherPin in one state link, making the link or a converter when needed.
  virtual bool ConnectByStateAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin);
  virtual bool Connect(TQnBasicPin* OtherPin) { return ConnectAfter(OtherPin, nullptr); }
  virtual bool ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
    return ConnectByStateAfter(OtherPin, NotifyAfterPin);
  }
  virtual bool CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                               bool UseConverters);
  // Leaves the state link.
  virtual void Disconnect();
  // Sends Operation to everything linked to this pin. The pin keeps a reference to Operation for
  // the call, so a new operation may be passed directly.
  virtual TQnNotifyResult Notify(IQnNotifyOperation*) { return 0; }
  // Joins the state link of that name, making it when missing, with no check (loading a form).
  virtual void JoinStateByName(const std::string& Name);
  // Takes over the links of the placeholders that stand for this pin.
  virtual void ResolvePlaceholders() {}
  virtual bool HasStateToStore();
  virtual bool HasStateConverter() { return false; }
  virtual bool HasLinksToStore() { return HasStateToStore(); }
  // Readers and writers of the connection properties in the form stream.
  virtual void ReadLinks(QnHost::TReader*) {}
  virtual void ReadState(QnHost::TReader* Reader);
  virtual void WriteState(QnHost::TWriter* Writer);
  virtual int32_t GetConnectedPinCount() { return 0; }
  virtual TQnBasicPin* GetConnectedPin(int) { return nullptr; }
  virtual TQnBasicPin* GetConnectedAfterPin(int Index) {
    return GetNotifyAfterPin(GetConnectedPin(Index));
  }
  virtual int32_t GetConnectedDispatcherCount();
  // The state link; the index is not used, as a pin belongs to one link at most.
  virtual TQnStateDispatcher* GetConnectedDispatcher(int Index);
  virtual bool CheckConnectState(TQnStateDispatcher* ADispatcher, TQnFormatConverter*& Converter,
                                 TQnFormatConverterClass& ConverterClass, bool UseConverters);
  virtual void DisconnectStreamLinks() {}
  virtual bool ConnectToState(TQnStateDispatcher* ADispatcher) {
    return ConnectToStateAfter(ADispatcher, nullptr);
  }
  virtual bool ConnectToStateAfter(TQnStateDispatcher* ADispatcher, TQnBasicPin* NotifyAfterPin);
  virtual TQnStateDispatcher* CreateStateDispatcher(QnHost::TComponent* Root);
  virtual TQnStateDispatcher* CreateNamedStateDispatcher(const std::string& Name, bool DesignTime);
  virtual bool IsDesigning();
  // The data type this pin would send to OtherPin in a state link: its own last type that
  // OtherPin accepts; for a sink, else a converter of the link or a converter class.
  virtual void FindStateDataType(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                                 TQnFormatConverterClass& ConverterClass, bool UseConverters,
                                 QnHost::TGUID& DataTypeID);
  // Sends Operation to the members of the state link (only to TargetPin when given).
  virtual TQnNotifyResult NotifyState(IQnNotifyOperation* Operation, TQnNotifyState State,
                                      TQnBasicPin* TargetPin);
  // Called when the pin has joined a state link.
  virtual void StateLinkJoined() {}
  // Which of the framework's kinds this pin is.
  virtual TQnPinKind GetPinKind() const { return pkPlain; }
  // For a placeholder: set by a pin list that holds it as an entry, so that it is never released.
  virtual void SetOwnedByList(bool) {}
  // For a placeholder: hands its links over to APin and frees itself.
  virtual void PopulatePinAndDestroy(TQnBasicPin*) {}
  // 0 when the pin takes the data type (it implements that stream interface).
  virtual int32_t QueryDataType(const QnHost::TGUID& DataTypeID, void** Intf) {
    return QueryInterface(DataTypeID, Intf);
  }

  bool CanConnectTo(TQnBasicPin* OtherPin, bool UseConverters);
  bool CanConnectToState(TQnStateDispatcher* ADispatcher);
  // False for a placeholder.
  bool GetIsRealPin() const;
  // Puts the current root's name in place of the stored root form name at the start of Name.
  void AdjustLoadedName(std::string& Name);
  // QueryDataType for callers that want only the answer.
  bool AcceptsDataType(const QnHost::TGUID& DataTypeID);

  TQnDestroyLock* PinDestroyLock() const { return FDestroyLock->Instance(); }
  // Names this pin's fan-outs over its state link in delivery frames, apart from its other
  // deliveries: a link that lets the pin go waits for them.
  const void* StateSenderKey() const { return &FDispatcher; }
  TQnPinCollection* OwnerPinList() const { return FOwnerPinList; }
  QnHost::TObject* CustomData() const { return FCustomData; }
  void SetCustomData(QnHost::TObject* Value) { FCustomData = Value; }

protected:
  TQnPinCollection* FOwnerPinList = nullptr;
  QnHost::TObject* FCustomData = nullptr;
  std::string FLoadFormName;
  QnHost::TIntfRef<IQnDestroyLock> FDestroyLock;
  // Read by deliveries on other threads, and cleared by the link when it lets the pin go.
  TQnAtomicPointer<TQnStateDispatcher> FDispatcher;

private:
  // Registry walks and look-ups holding the pin right now; guarded by the registry section.
  int32_t FRegistryVisits = 0;
  // The pin registry's place and name keys of the pin; guarded by the registry section.
  TQnIndexedPin FRegistryEntry;
  // The pins that may refer to this one (QnPinReferences.h); guarded by the registry section.
  std::vector<struct TQnPinReference*> FReferences;
};
QN_DEFINE_CLASS(TQnBasicPin, TQnPinObject);

// Whether APin is a state pin (false for null).
inline bool IsStatePin(const TQnBasicPin* APin) {
  return APin && APin->GetPinKind() == pkState;
}
// Whether APin is a placeholder (false for null).
inline bool IsUnloadedPin(const TQnBasicPin* APin) {
  return APin && APin->GetPinKind() == pkPlaceholder;
}
