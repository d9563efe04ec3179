// TQnPin, a pin owned by a component, with its list of data types, its names and paths, the
// connect checks and the fan-out over its state link; and TQnStreamPin, a pin that takes part
// in data type negotiation.
#pragma once

#include "pins/core/QnObjectList.h"
#include "pins/core/QnSharedStreamType.h"
#include "pins/links/QnBasicPin.h"

#include <vector>

class TQnPin : public TQnBasicPin {
  QN_CLASS(TQnPin)
public:
  // A pin of AOwner; with AOwnerLock its sections name the owner's lock as their secondary lock.
  explicit TQnPin(QnHost::TComponent* AOwner, IQnLock* AOwnerLock = nullptr);

  // ---- Data types ----

  // Adds a data type the pin sends or takes, with the submit function that sends it; typed pins
  // call it from their constructors. A type already present keeps its place and takes the new
  // function.
  void AddStreamType(const QnHost::TGUID& ID, TQnSubmit SubmitFunction);
  // This pin's own data types, in the order they were added (never fails; empty for none).
  std::vector<QnHost::TGUID> OwnDataTypes();
  // This pin's submit function for sending data of the type: its own for the type, or
  // DefaultNotifyDispatcher when it has none of its own; unassigned when it lacks the type.
  TQnSubmit FindSubmitFunction(const QnHost::TGUID& DataTypeID);
  // Hands Operation to Handler through the global send function of the data type; the empty set
  // when the type has none.
  TQnNotifyResult DefaultNotifyDispatcher(IQnStream* Handler, PDataTypeID DataTypeID,
                                          IQnNotifyOperation* Operation, TQnNotifyState State);

  // ---- Queries ----

  // The data type of the pin's first link (a sink: its source; a source: its first sink; else its
  // state link's first member); the null GUID when it has none.
  virtual QnHost::TGUID GetPrimaryConnectionID();
  // The data type FindStateDataType finds towards OtherPin with converters allowed.
  virtual QnHost::TGUID GetStateConnectionID(TQnBasicPin* OtherPin);
  // The name of the data type used towards OtherPin; empty for none.
  std::string GetConnectionName(TQnBasicPin* OtherPin);
  // The owner's lock given to the constructor, or null.
  IQnLock* OwnerLock() const { return FOwnerLock.Get(); }

  // ---- Persistence ----

  // Declares the connection properties "Form" and "State".
  void DefineProperties(QnHost::TFiler* Filer) override;
  // The reader and writer of "Form", the root form under which the links were stored.
  void ReadForm(QnHost::TReader* Reader);
  void WriteForm(QnHost::TWriter* Writer);

  // ---- Framework internals: TQnBasicPin's virtuals, as a component's pin answers them ----

  QnHost::TComponent* GetOwner() override { return FOwner; }
  bool IsRootDestroying() override;
  bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                    TQnFormatConverterClass& ConverterClass, bool UseConverters) override;
  QnHost::TGUID GetConnectionID(TQnBasicPin* OtherPin) override {
    return GetStateConnectionID(OtherPin);
  }
  std::string GetRootName() override;
  std::string GetName() override;
  std::string GetSaveName() override;
  std::string GetFullName(bool IncludeRootForm) override;
  std::string GetFullIdentName(bool IncludeRootForm) override;
  bool IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) override;
  // A plain pin sends over its state link.
  TQnNotifyResult Notify(IQnNotifyOperation* Operation) override {
    return NotifyState(Operation, 0, nullptr);
  }
  bool IsDesigning() override;
  void FindStateDataType(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                         TQnFormatConverterClass& ConverterClass, bool UseConverters,
                         QnHost::TGUID& DataTypeID) override;
  TQnNotifyResult NotifyState(IQnNotifyOperation* Operation, TQnNotifyState State,
                              TQnBasicPin* TargetPin) override;
  void ResolvePlaceholders() override;
  // The owner's lock is the secondary lock of every section on the pin.
  IQnLock* SectionSlaveLock() const override { return FOwnerLock.Get(); }

protected:
  // The owner's lock, fully released for the span of a call into another component.
  TQnLock* OwnerLockInstance() const { return FOwnerLock ? FOwnerLock->Instance() : nullptr; }

  // The owning component (null for none).
  QnHost::TComponent* FOwner;
  TQnSharedName FLastRootName; // guarded by Lock()
  // The pin's own data types, shared with the pins that list the same; guarded by Lock().
  TQnSharedStreamType StreamType;
  // The owner's lock, the secondary lock of the pin's sections (may be empty).
  QnHost::TIntfRef<IQnLock> FOwnerLock;

private:
  // The number of this pin's own data types, and the one at Index (false when it is gone), each
  // under the pin's section.
  int OwnTypeCount();
  bool OwnType(int Index, QnHost::TGUID& ID);
  // The display or ident path of the pin, with or without the root part.
  std::string Path(bool Ident, bool IncludeRootForm);
};
QN_DEFINE_CLASS(TQnPin, TQnBasicPin);

// A chain of pins that one value follows, and the owning list of chains a walk branches into.
using TQnSourceChains = QnHost::TList<QnHost::TIntfRef<IQnObjectList>>;

class TQnStreamPin : public TQnPin {
  QN_CLASS(TQnStreamPin)
public:
  // A pin of AOwner (AOwnerLock: see TQnPin) that sends or takes a stream of values.
  using TQnPin::TQnPin;

  // ---- Framework internals: the data type walks of pass-through groups ----

  // Add this pin's data types to Types, in order; groups of pins narrow them further.
  virtual void CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester);
  virtual void CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester);
  // 0 when data of the type can travel through the pin in that direction.
  virtual int32_t CheckDownStreamType(const QnHost::TGUID&) { return QnHost::S_OK; }
  virtual int32_t CheckUpStreamType(const QnHost::TGUID&) { return QnHost::S_OK; }
  // Appends this pin to Chain; branches start new chains in Chains.
  virtual void CollectSourceChain(TQnSourceChains* Chains, IQnObjectList* Chain);

protected:
  // Adds the pin's own data types to Types.
  void AddOwnTypes(TQnPinStreamType* Types);
  // Appends this pin to Chain; false when the chain holds it already (a cycle).
  bool AppendToChain(IQnObjectList* Chain);
};
QN_DEFINE_CLASS(TQnStreamPin, TQnPin);
