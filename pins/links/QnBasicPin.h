// TQnBasicPin, the abstract pin: membership of one state link, names, compatibility, and the
// virtual operations through which pins link, unlink and deliver. Every basic pin is in the pin
// registry from the end of its construction to the start of its destruction, and tells the pin
// observers about its life.
#pragma once

#include "pins/core/QnAtomicPointer.h"
#include "pins/core/QnCompactVector.h"
#include "pins/core/QnDataTypes.h"
#include "pins/core/QnObject.h"
#include "pins/core/QnPinLock.h"
#include "pins/core/QnSharedName.h"
#include "pins/links/QnIndexedPin.h"

#include "host/classes/Component.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace QnHost {
class TFiler;
class TReader;
class TWriter;
} // namespace QnHost
class TQnBasicPin;
class TQnBasicPinList;
class TQnFormatConverter;
class TQnPinCollection;
class TQnStateDispatcher;

// One of a pin's back-references (QnPinReferences.h): a pin that may refer to this one, and the
// place of the matching entry in that pin's list, so that either end drops the pair in O(1). A
// framework internal, public because the basic pin holds a list of them.
struct TQnPinReference {
  // The other pin of the pair.
  TQnBasicPin* Pin;
  // Where the entry naming this pin lies in the other pin's list.
  uint32_t At;
};

// What a pin is to the links it makes.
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
  friend void QnKeepPin(TQnBasicPin*);
  friend void QnLetPinGo(TQnBasicPin*);
  friend void QnNoteReference(TQnBasicPin*, TQnBasicPin*);
  friend void QnDropReferences(TQnBasicPin*);
  friend void ForEachReferringPin(TQnBasicPin*, TQnBasicPin*, void (*)(void*, TQnBasicPin*), void*);
  friend void ForEachListedPin(const TQnBasicPinList*, bool (*)(void*, TQnBasicPin*), void*);

public:
  // A pin with no lock object yet; New then runs AfterConstruction.
  TQnBasicPin() = default;
  // Hands the destroy lock's counts to the lock object, which may outlive the pin.
  ~TQnBasicPin() override;
  // Enters the pin registry and tells the observers.
  void AfterConstruction() override;
  // Waits for deliveries from and into the pin on other threads, drops every link, tells the
  // observers and every registered pin, and leaves the registry.
  void BeforeDestruction() override;

  // ---- Linking ----

  // Links this pin and OtherPin; false when the two cannot be linked (for a sink, null drops its
  // source link and answers true). A source or a sink links as a stream; any other pin joins
  // OtherPin in a state link.
  virtual bool Connect(TQnBasicPin* OtherPin) { return ConnectAfter(OtherPin, nullptr); }
  // Connect, with the sink served right after NotifyAfterPin in each delivery; false when refused.
  virtual bool ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
    return ConnectByStateAfter(OtherPin, NotifyAfterPin);
  }
  // Whether Connect would link the two (UseConverters: a format converter may be put in between).
  bool CanConnectTo(TQnBasicPin* OtherPin, bool UseConverters);
  // Whether ConnectAfter would link the two at that position; false without a state link when
  // NotifyAfterPin is given.
  virtual bool CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                               bool UseConverters);
  // Drops every link of the pin (a plain pin: it leaves its state link). Never fails.
  virtual void Disconnect();
  // Whether data can flow between this pin and OtherPin in the directions they send: a data type
  // each way (UseConverters: through a converter as well).
  virtual bool IsCompatible(TQnBasicPin* OtherPin, bool UseConverters);

  // ---- State links ----

  // Joins this pin and OtherPin in one state link: the link either pin belongs to, else a new one;
  // false when refused.
  virtual bool ConnectByState(TQnBasicPin* OtherPin) {
    return ConnectByStateAfter(OtherPin, nullptr);
  }
  // ConnectByState, with OtherPin served after NotifyAfterPin; a converter is made when OtherPin is
  // a sink that takes none of this pin's types.
  virtual bool ConnectByStateAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin);
  // Joins the state link ADispatcher, leaving any other one; false when it is this pin's link
  // already or refuses the pin.
  virtual bool ConnectToState(TQnStateDispatcher* ADispatcher) {
    return ConnectToStateAfter(ADispatcher, nullptr);
  }
  // ConnectToState, served after NotifyAfterPin.
  virtual bool ConnectToStateAfter(TQnStateDispatcher* ADispatcher, TQnBasicPin* NotifyAfterPin);
  // Whether every member of ADispatcher could be linked to this pin (converters allowed).
  bool CanConnectToState(TQnStateDispatcher* ADispatcher);
  // Joins the state link of that name in the registry of the pin's mode, making it when missing; no
  // compatibility check (used when a form is loaded).
  virtual void JoinStateByName(const std::string& Name);
  // Whether the pin belongs to a state link.
  virtual bool IsStateConnected();
  // Whether ADispatcher is the pin's state link.
  virtual bool IsConnectedToState(TQnStateDispatcher* ADispatcher);
  // Whether OtherPin is a member of the pin's state link.
  virtual bool IsConnectedByStateTo(TQnBasicPin* OtherPin);
  // 1 when the pin belongs to a state link, else 0.
  virtual int32_t GetConnectedDispatcherCount();
  // The pin's state link, or null; the index is not used, as a pin belongs to one link at most.
  virtual TQnStateDispatcher* GetConnectedDispatcher(int Index);
  // Sends Operation to the members of the state link (only to TargetPin when given); the empty set
  // without a link.
  virtual TQnNotifyResult NotifyState(IQnNotifyOperation* Operation, TQnNotifyState State,
                                      TQnBasicPin* TargetPin);
  // Makes the state link that ConnectByState starts for a form Root; a pin class may make its own
  // kind.
  virtual TQnStateDispatcher* CreateStateDispatcher(QnHost::TComponent* Root);
  // Makes the named state link that JoinStateByName starts.
  virtual TQnStateDispatcher* CreateNamedStateDispatcher(const std::string& Name, bool DesignTime);

  // ---- Delivery ----

  // Sends Operation to everything linked to this pin and answers what the receivers answered;
  // raises EQnException for a delivery loop. The pin keeps a reference to Operation for the call,
  // so a new operation may be passed directly.
  virtual TQnNotifyResult Notify(IQnNotifyOperation*) { return 0; }
  // S_OK (0) when the pin takes the data type (it implements that stream interface and, for stream
  // pins, its group lets the type through), with Intf set; else a non-zero code.
  virtual int32_t QueryDataType(const QnHost::TGUID& DataTypeID, void** Intf) {
    return QueryInterface(DataTypeID, Intf);
  }
  // QueryDataType for callers that want only the answer.
  bool AcceptsDataType(const QnHost::TGUID& DataTypeID);

  // ---- Queries ----

  // The component that owns the pin, or null.
  virtual QnHost::TComponent* GetOwner() { return nullptr; }
  // The root component (the form) of the owner, or null without owner.
  virtual QnHost::TComponent* GetRoot();
  // The name of the root, the first part of the ident path; empty when there is none.
  virtual std::string GetRootName();
  // The pin's own name, the last part of its path (a pin of a pin list: its entry name).
  virtual std::string GetName();
  // The name the pin is stored under in the form.
  virtual std::string GetSaveName() { return GetName(); }
  // The path between the root and the pin's own name; empty when there is none.
  virtual std::string GetOwnerName();
  // The display path of the pin ("Form1.QnDemoAdd1.InputPins.Pin [0]"), with or without the root.
  virtual std::string GetFullName(bool IncludeRootForm);
  // The ident path of the pin ("Form1.QnDemoAdd1.InputPins._Pin0"), with or without the root.
  virtual std::string GetFullIdentName(bool IncludeRootForm);
  // Source, sink, state, event or dispatcher.
  virtual TQnPinType GetPinType();
  // Which of the framework's kinds this pin is: plain, state pin or placeholder.
  virtual TQnPinKind GetPinKind() const { return pkPlain; }
  // False for a placeholder.
  bool GetIsRealPin() const;
  // Whether the pin has any link.
  virtual bool IsConnected() { return IsStateConnected(); }
  // Whether the pin is linked to OtherPin, directly or in a state link.
  virtual bool IsConnectedTo(TQnBasicPin* OtherPin) { return IsConnectedByStateTo(OtherPin); }
  // Whether the pin is linked to OtherPin through a format converter.
  virtual bool IsConnectedByConverterTo(TQnBasicPin*) { return false; }
  // The number of pins linked directly: a source's sinks, a sink's source (0 or 1).
  virtual int32_t GetConnectedPinCount() { return 0; }
  // The directly linked pin at Index, or null.
  virtual TQnBasicPin* GetConnectedPin(int) { return nullptr; }
  // The notify-after pin of the link with the pin at Index, or null.
  virtual TQnBasicPin* GetConnectedAfterPin(int Index) {
    return GetNotifyAfterPin(GetConnectedPin(Index));
  }
  // The pin after which APin is served, or null.
  virtual TQnBasicPin* GetNotifyAfterPin(TQnBasicPin* APin);
  // The data type used towards OtherPin; the null GUID when none.
  virtual QnHost::TGUID GetConnectionID(TQnBasicPin*) { return QnHost::GUID_NULL; }
  // Whether a value this pin receives can come from OtherPin, so that linking them would close a
  // loop.
  virtual bool DependsOn(TQnBasicPin* OtherPin);
  // DependsOn restricted to the pins this one is linked to directly.
  virtual bool DirectDependsOn(TQnBasicPin* OtherPin) { return DependsOn(OtherPin); }
  // Whether the pin's owner is being designed; false while the design switch is set.
  virtual bool IsDesigning();
  // Whether the owner's root is being destroyed.
  virtual bool IsRootDestroying() { return false; }
  // The pin list that holds the pin, or null.
  TQnPinCollection* OwnerPinList() const { return FOwnerPinList; }
  // The object its owner gave the pin (SetCustomData), or null; the pin does not own it.
  QnHost::TObject* CustomData() const { return FCustomData; }
  void SetCustomData(QnHost::TObject* Value) { FCustomData = Value; }

  // ---- Persistence ----

  // Whether "State" is stored: the pin belongs to a state link, not through a converter.
  virtual bool HasStateToStore();
  // Whether the pin joins its state link through a format converter (stored as "StateConverter").
  virtual bool HasStateConverter() { return false; }
  // Whether the pin has any connection property to store.
  virtual bool HasLinksToStore() { return HasStateToStore(); }
  // Readers and writers of the connection properties in the form stream; a malformed value raises
  // EReadError.
  virtual void ReadLinks(QnHost::TReader*) {}
  virtual void ReadState(QnHost::TReader* Reader);
  virtual void WriteState(QnHost::TWriter* Writer);
  // Takes over the links of the placeholders that stand for this pin.
  virtual void ResolvePlaceholders() {}
  // Puts the current root's name in place of the stored root form name at the start of Name.
  void AdjustLoadedName(std::string& Name);

  // ---- Framework internals: how pins and state links work on each other ----

  // Drops the link with APin on this side only.
  virtual void UnlinkPin(TQnBasicPin*, bool /*KeepAsUnloaded*/) {}
  // Records a link with APin made on APin's side.
  virtual void LinkPin(TQnBasicPin*, TQnBasicPin* /*NotifyAfterPin*/) {}
  // For a placeholder: frees itself when nothing links to it any more.
  virtual void ReleaseIfUnused() {}
  // Whether the pin can link to OtherPin, and the converter (or converter class) that the link
  // would need.
  virtual bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                            TQnFormatConverterClass& ConverterClass, bool UseConverters);
  // The same towards every member of ADispatcher.
  virtual bool CheckConnectState(TQnStateDispatcher* ADispatcher, TQnFormatConverter*& Converter,
                                 TQnFormatConverterClass& ConverterClass, bool UseConverters);
  // The data type this pin would send to OtherPin in a state link: its own last type that
  // OtherPin accepts; for a sink, else a converter of the link or a converter class.
  virtual void FindStateDataType(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                                 TQnFormatConverterClass& ConverterClass, bool UseConverters,
                                 QnHost::TGUID& DataTypeID);
  // Drops the source link of a sink, leaving its state link.
  virtual void DisconnectStreamLinks() {}
  // Called when the pin has joined a state link.
  virtual void StateLinkJoined() {}
  // For a placeholder: set by a pin list that holds it as an entry, so that it is never released.
  virtual void SetOwnedByList(bool) {}
  // For a placeholder: hands its links over to APin and frees itself.
  virtual void PopulatePinAndDestroy(TQnBasicPin*) {}
  // The destroy lock that keeps the pin alive while it delivers; its counts live in the pin.
  TQnDestroyLockState* PinDestroyLock() const {
    return const_cast<TQnDestroyLockState*>(&FDestroyState);
  }
  // The same as a counted interface, which keeps it (and the pin's lock) alive: the pin's lock
  // object, made at the first call.
  IQnDestroyLock* PinDestroyLockIntf() const { return PinLock(); }
  // Names this pin's fan-outs over its state link in delivery frames, apart from its other
  // deliveries: a link that lets the pin go waits for them.
  const void* StateSenderKey() const { return &FDispatcher; }

protected:
  // The pin's lock object, made at the first call: always a TQnPinLock (NewLock).
  TQnPinLock* PinLock() const { return static_cast<TQnPinLock*>(Lock()); }
  // The pin's lock object: a TQnPinLock on the pin's lock state and destroy lock counts.
  TQnLock* NewLock(::TQnLockState* AState) override;

  // Set by the pin list that takes the pin in, with no lock of the pin.
  TQnPinCollection* FOwnerPinList = nullptr;
  QnHost::TObject* FCustomData = nullptr;
  // The root form name the links were stored under; guarded by Lock().
  TQnSharedName FLoadFormName;

private:
  // The destroy lock's counts, which the pin's lock object works on while the pin lives.
  TQnDestroyLockState FDestroyState;
  // Walks and look-ups holding the pin right now: registry walks change it under the registry
  // section, dependency walks under the section of a pin that names this one (QnKeepPin).
  std::atomic<int32_t> FRegistryVisits{0};
  // The pin registry's place and name keys of the pin; guarded by the registry section.
  TQnIndexedPin FRegistryEntry;
  // The pins that may refer to this one (QnPinReferences.h); guarded by the registry section.
  TQnCompactVector<TQnPinReference> FReferences;

protected:
  // The pin's state link; written under Lock() (guarded by Lock()), read by deliveries on other
  // threads, and cleared by the link when it lets the pin go. Every delivery of a source reads
  // it, so it comes last, more than a cache line past the lock's state, which other threads'
  // sections write: whatever the pin's place in its cache lines, the two never share one.
  TQnAtomicPointer<TQnStateDispatcher> FDispatcher;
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
