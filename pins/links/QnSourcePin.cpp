#include "pins/links/QnSourcePin.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/core/internal/QnSmallVector.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/internal/QnDataTypeGroups.h"
#include "pins/links/internal/QnDependencyWalk.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinReferences.h"
#include "pins/links/internal/QnPlaceholderFactory.h"

#include <vector>

using namespace QnHost;

TQnSourcePin::TQnSourcePin(TComponent* AOwner, IQnLock* AOwnerLock)
    : TQnStreamPin(AOwner, AOwnerLock) {}

TQnSourcePin::~TQnSourcePin() {
  {
    TQnDestroyGuard Destroying(PinDestroyLock());
    auto Section = WriteSection();
    Disconnect();
    if (TQnFormatConverterList* Converters = MadeConverters())
      while (Converters->Count() > 0)
        FreeConverterWhenIdle(Converters->Extract(Converters->Count() - 1));
  }
  if (CurrentEditorPtr) *CurrentEditorPtr = nullptr;
}

void TQnSourcePin::BeforeDestruction() {
  {
    // In one section with the tables: a table built after it is made gone.
    auto Section = WriteSection();
    PinDestroyLock()->MarkGone();
    FTable.MarkSenderGone();
  }
  TQnStreamPin::BeforeDestruction();
}

void TQnSourcePin::PinDestroying(TQnBasicPin* APin) {
  {
    auto Section = WriteSection();
    auto* Sink = ObjectAs<TQnSinkPin>(APin);
    if (TQnSourceParts* Parts = FParts.Peek(); Sink && Parts) {
      while (Parts->FunctionSources.Contains(Sink))
        Parts->FunctionSources.Remove(Sink);
      while (Parts->DataTypeSources.Contains(Sink))
        Parts->DataTypeSources.Remove(Sink);
    }
    for (PQnPinEntry Record : FSinkPins.RecordsAfter(APin))
      FSinkPins.SetNotifyAfterPin(Record, nullptr);
  }
  // Without the write section: unlinking waits for the deliveries this pin is making, which
  // take its sections between their calls.
  for (;;) {
    {
      auto Section = ReadSection();
      if (!FSinkPins.GetItemByPin(APin)) return;
    }
    UnlinkPin(APin, false);
  }
}

void TQnSourcePin::ReplacePin(TQnBasicPin* OldPin, TQnBasicPin* NewPin) {
  auto Section = WriteSection();
  for (PQnPinEntry Record : FSinkPins.RecordsAfter(OldPin))
    FSinkPins.SetNotifyAfterPin(Record, NewPin);
  // A sink that took over a placeholder's link takes its place among the sinks too.
  const int Old = FSinkPins.IndexOfPin(OldPin);
  const int New = FSinkPins.IndexOfPin(NewPin);
  if (Old >= 0 && New > Old) {
    FSinkPins.Move(New, Old);
    RecordsChanged();
  }
  FOrderDirty.store(true, std::memory_order_relaxed);
}

void TQnSourcePin::SetAfterPinByName(TQnBasicPin* APin, const std::string& AfterPinName) {
  auto Section = WriteSection();
  for (int I = 0; I < FSinkPins.Count(); ++I) {
    TQnBasicPin* Candidate = FSinkPins[I]->RealPin;
    if (Candidate->GetFullName(false) != AfterPinName &&
        Candidate->GetFullName(true) != AfterPinName)
      continue;
    if (PQnPinEntry Record = FSinkPins.GetItemByPin(APin))
      FSinkPins.SetNotifyAfterPin(Record, Candidate);
    FOrderDirty.store(true, std::memory_order_relaxed);
    return;
  }
}

std::string TQnSourcePin::GetAfterPinDisplayName(TQnPin* APin) {
  auto Section = ReadSection();
  PQnPinEntry Record = FSinkPins.GetItemByPin(APin);
  if (!Record || !Record->NotifyAfterPin) return {};
  return Record->NotifyAfterPin->GetFullName(GetRoot() != APin->GetRoot());
}

void TQnSourcePin::UnlinkPin(TQnBasicPin* Sink, bool KeepAsUnloaded) {
  TQnBasicPin* Receiver;
  {
    auto Section = WriteSection();
    if (FInDisconnect || !FSinkPins.GetItemByPin(Sink)) return;
    if (KeepAsUnloaded && !IsRootDestroying()) {
      // The sink's form goes while it is designed: a placeholder remembers the link until the
      // sink is loaded again.
      FInDisconnect = true;
      try {
        TQnBasicPin* Placeholder =
            MakeQnPlaceholder(GetRoot(), ptSink, Sink->GetFullIdentName(true),
                              Sink->GetFullName(true), GetFullName(true));
        if (Placeholder) Placeholder->Connect(this);
      } catch (...) {
        FInDisconnect = false;
        throw;
      }
      FInDisconnect = false;
    }
    PQnPinEntry Record = FSinkPins.GetItemByPin(Sink);
    Receiver = Record->ConnectionPin;
    // Marked unlinked as it leaves: no delivery calls it from here on, whatever table it serves.
    FSinkPins.Remove(Record);
    RecordUnlinked(Record);
  }
  // Without this pin's sections, which a running call into the sink may need to end.
  if (Receiver == Sink)
    WaitForCallsInto(Sink);
  else
    UnlinkConverterOutputs(Sink, true);
  QnObservers::PinChanged(this);
  Sink->ReleaseIfUnused();
}

void TQnSourcePin::WaitForCallsInto(TQnBasicPin* Receiver) {
  std::vector<const void*> Tables;
  bool Fenced;
  {
    auto Section = WriteSection();
    Fenced = FTable.TablesToWaitFor(Tables);
  }
  ::TQnLockState* const SinkOwnerLock =
      Receiver->SectionSlaveLock() ? QnLockStateOf(Receiver->SectionSlaveLock()->Instance())
                                   : nullptr;
  const std::initializer_list<::TQnLockState*> Locks = {
      LockState(), QnLockStateOf(OwnerLockInstance()), Receiver->LockState(), SinkOwnerLock};
  if (Fenced)
    QnWaitForHoldersReleasing(this, Receiver, Tables, Locks);
  else
    QnWaitForCallsReleasing(this, Receiver, Locks);
}

void TQnSourcePin::UnlinkConverterOutputs(TQnBasicPin* Sink, bool FreeUnused) {
  for (int I = ConverterCount() - 1; I >= 0; --I) {
    TQnFormatConverter* Converter;
    {
      auto Section = ReadSection();
      if (I >= ConverterCount()) continue;
      Converter = (*MadeConverters())[I];
    }
    TQnSourcePin* Output = Converter->OutputPin();
    Output->UnlinkPin(Sink, false);
    if (!FreeUnused) continue;
    {
      // Only the thread that finds the output without links takes the converter out, so no
      // other unlinking thread touches it after that.
      auto Section = WriteSection();
      const int At = MadeConverters()->IndexOf(Converter);
      if (At < 0 || Output->IsConnected()) continue;
      MadeConverters()->Extract(At);
    }
    FreeConverterWhenIdle(Converter);
  }
}

void TQnSourcePin::FreeConverterWhenIdle(TQnFormatConverter* Converter) {
  TQnBasicPin* Input = Converter->InputPin();
  WaitForCallsInto(Input);
  // A call of this thread into the converter (a sink behind it unlinked itself from its event)
  // ends first.
  QnWhenCallsEnd(
      {this}, Input, [](void* Object) { Free(static_cast<TQnFormatConverter*>(Object)); },
      Converter);
}

void TQnSourcePin::LinkPin(TQnBasicPin* Sink, TQnBasicPin* NotifyAfterPin) {
  auto Section = WriteSection();
  const bool WasQuiet = TQnDataTypeRenegotiation::RecordsQuiet(this);
  PQnPinEntry Record = FSinkPins.Add(Sink, NotifyAfterPin);
  QnNoteReference(this, Sink);
  QnNoteReference(this, NotifyAfterPin);
  const TQnNegotiation Found = NegotiateDataType(Sink, true, true);
  Record->ConnectedID = Found.DataTypeID;
  TQnFormatConverter* Converter = Found.Converter;
  if (Found.ConverterClass) {
    Converter = TQnFormatConverter::Create(Found.ConverterClass);
    FParts.Get(this).FormatConverters.Add(Converter);
  }
  if (Converter) {
    Record->ConnectionPin = Converter->InputPin();
    Converter->OutputPin()->ConnectAfter(Sink, NotifyAfterPin);
    if (auto* SinkPin = ObjectAs<TQnSinkPin>(Sink)) {
      auto SinkSection = SinkPin->WriteSection();
      SinkPin->FConnectionSourcePin = Converter->OutputPin();
    }
  } else {
    Record->ConnectionPin = Sink;
  }
  Record->SubmitFunction = FindSubmitFunction(Record->ConnectedID);
  Record->ModificationLevel.store(0, std::memory_order_relaxed);
  if (NotifyAfterPin) FOrderDirty.store(true, std::memory_order_relaxed);
  RecordsChangedPublishing();
  if (WasQuiet) TQnDataTypeRenegotiation::RecordAdded(this, *Record);
}

bool TQnSourcePin::CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                                TQnFormatConverterClass& ConverterClass, bool UseConverters) {
  auto Section = ReadSection();
  if (!IsFormatConverterPin(this) && OtherPin->IsDesigning() != IsDesigning()) return false;
  if (TQnStreamPin::CheckConnect(OtherPin, Converter, ConverterClass, UseConverters)) return true;
  // The sink's own check refuses a source that depends on it.
  return OtherPin != this && ObjectAs<TQnSinkPin>(OtherPin) &&
         OtherPin->CanConnectTo(this, UseConverters);
}

TQnBasicPin* TQnSourcePin::GetNotifyAfterPin(TQnBasicPin* APin) {
  auto Section = ReadSection();
  PQnPinEntry Record = FSinkPins.GetItemByPin(APin);
  return Record ? Record->NotifyAfterPin : nullptr;
}

bool TQnSourcePin::DirectDependsOn(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  TQnReentryMark::TScope Mark(FInDependOn);
  const TQnFunctionSinkPinList* Inputs = FunctionSourcesIfMade();
  if (!Mark.Entered() || !OtherPin || !Inputs) return false;
  for (int I = 0; I < Inputs->Count(); ++I)
    if ((*Inputs)[I] == OtherPin) return true;
  return false;
}

bool TQnSourcePin::DependsOn(TQnBasicPin* OtherPin) {
  TQnReentryMark::TScope Mark(FInDependOn);
  if (!Mark.Entered() || !OtherPin) return false;
  // The function sources are noted under the read section, which keeps each of them from being
  // freed until the walk has asked it; they are asked with no section of this pin held.
  TQnDependencyQuestion Question(this, OtherPin);
  {
    auto Section = ReadSection();
    if (const TQnFunctionSinkPinList* Inputs = FunctionSourcesIfMade())
      for (int I = 0; I < Inputs->Count(); ++I)
        if (Question.Upstream((*Inputs)[I])) return true;
  }
  return Question.Answer();
}

TGUID TQnSourcePin::GetConnectionID(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  if (PQnPinEntry Record = FSinkPins.GetItemByPin(OtherPin)) return Record->ConnectedID;
  return TQnStreamPin::GetConnectionID(OtherPin);
}

bool TQnSourcePin::IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) {
  auto Section = ReadSection();
  if (ObjectAs<TQnSinkPin>(OtherPin)) return OtherPin->IsCompatible(this, UseConverters);
  if (!IsStatePin(OtherPin)) return false;
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID ID;
  FindStateDataType(OtherPin, Converter, ConverterClass, UseConverters, ID);
  return !ID.IsNull();
}

bool TQnSourcePin::IsConnected() {
  auto Section = ReadSection();
  return FSinkPins.Count() > 0 || TQnStreamPin::IsConnected();
}

bool TQnSourcePin::IsConnectedTo(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  return FSinkPins.GetItemByPin(OtherPin) || TQnStreamPin::IsConnectedTo(OtherPin);
}

bool TQnSourcePin::IsConnectedByConverterTo(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  if (!IsConnectedTo(OtherPin)) return false;
  if (const TQnFormatConverterList* Converters = MadeConverters())
    for (int I = Converters->Count() - 1; I >= 0; --I)
      if ((*Converters)[I]->OutputPin()->IsConnectedTo(OtherPin)) return true;
  return false;
}

bool TQnSourcePin::ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
  if (OtherPin && !CanConnectAfter(OtherPin, NotifyAfterPin, true)) return false;
  return ConnectSinkAfter(OtherPin, NotifyAfterPin);
}

bool TQnSourcePin::CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                                   bool UseConverters) {
  // Follows the chain of after-pins from NotifyAfterPin. A chain longer than the number of sinks
  // runs in a cycle (stored forms can make one), which no position can satisfy.
  TQnBasicPin* After = NotifyAfterPin;
  for (int Step = 0;; ++Step) {
    if (TQnStreamPin::CanConnectAfter(OtherPin, After, UseConverters)) return true;
    if (OtherPin == After) return false;
    auto Section = ReadSection();
    PQnPinEntry Record = FSinkPins.GetItemByPin(After);
    if (!Record) return false;
    if (!Record->NotifyAfterPin) return true;
    if (Step >= FSinkPins.Count()) return false;
    After = Record->NotifyAfterPin;
  }
}

void TQnSourcePin::Disconnect() {
  struct TDropped {
    TQnBasicPin* Sink;
    TQnBasicPin* Receiver;
  };
  // A source has a few sinks, mostly: dropping them allocates nothing then.
  TQnSmallVector<TDropped, 4> Dropped;
  {
    TQnDestroyGuard Destroying(PinDestroyLock());
    auto Section = WriteSection();
    TQnStreamPin::Disconnect();
    for (int I = FSinkPins.Count() - 1; I >= 0; --I) {
      if (I >= FSinkPins.Count()) continue;
      TQnBasicPin* Sink = FSinkPins[I]->RealPin;
      TQnBasicPin* Receiver = FSinkPins[I]->ConnectionPin;
      const bool KeepAsUnloaded = IsDesigning() && IsRootDestroying();
      QnObservers::PinDisconnecting(this, Sink);
      Sink->UnlinkPin(this, KeepAsUnloaded);
      Dropped.push_back({Sink, Receiver});
    }
    FSinkPins.Clear();
    RecordUnlinked(nullptr);
  }
  // Without this pin's sections: the unlinks wait for calls running on other threads.
  for (const TDropped& Link : Dropped) {
    // The converters stay until this pin is destroyed, but no longer name the sink: a record
    // left there would unlink the sink from whatever it links to next.
    if (Link.Receiver != Link.Sink)
      UnlinkConverterOutputs(Link.Sink, false);
    else
      WaitForCallsInto(Link.Sink);
    Link.Sink->ReleaseIfUnused();
  }
}

void TQnSourcePin::StateLinkJoined() {
  {
    auto Section = ReadSection();
    if (!FDispatcher) return;
  }
  // The new partners receive this pin's current value.
  NotifyState(New<TQnNotifyOperation>(), nsNewLink, nullptr);
}

int32_t TQnSourcePin::QueryDataType(const TGUID& DataTypeID, void** Intf) {
  auto Section = ReadSection();
  const int32_t Result = QueryInterface(DataTypeID, Intf);
  return Result == S_OK ? CheckUpStreamType(DataTypeID) : Result;
}

TGUID TQnSourcePin::GetPrimaryConnectionID() {
  auto Section = ReadSection();
  if (FSinkPins.Count() > 0) return FSinkPins[0]->ConnectedID;
  return TQnStreamPin::GetPrimaryConnectionID();
}

void TQnSourcePin::CollectSourceChain(TQnSourceChains* Chains, IQnObjectList* Chain) {
  const TQnFunctionSinkPinList* Inputs = FunctionSourcesIfMade();
  if (!AppendToChain(Chain) || !Inputs) return;
  for (int I = 0; I < Inputs->Count(); ++I) {
    IQnObjectList* Target = Chain;
    if (I > 0) {
      Chains->Add(TIntfRef<IQnObjectList>(New<TQnObjectList>()));
      Target = Chains->Last().Get();
    }
    (*Inputs)[I]->CollectSourceChain(Chains, Target);
  }
}

int TQnSourcePin::GetSinkCount() {
  auto Section = ReadSection();
  return FSinkPins.Count();
}

TQnBasicPin* TQnSourcePin::GetSinkPin(int Index) {
  auto Section = ReadSection();
  return FSinkPins[Index]->RealPin;
}

bool TQnSourcePin::CanFeedSink(TQnBasicPin* Sink, bool UseConverters) {
  return !NegotiateDataType(Sink, UseConverters, true).DataTypeID.IsNull();
}

void TQnSourcePin::SendNewLinkTo(TQnBasicPin* Sink) {
  TQnSubmit SubmitFunction;
  {
    auto Section = WriteSection();
    PQnPinEntry Record = FSinkPins.GetItemByPin(Sink);
    if (!Record) return;
    SubmitFunction = Record->SubmitFunction;
  }
  SendNewLink(Sink, SubmitFunction);
}

bool TQnSourcePin::ConnectSinkAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
  // The other pin makes the link and takes this pin's sections itself, after its own.
  if (ObjectAs<TQnSinkPin>(OtherPin) || IsStatePin(OtherPin) || IsUnloadedPin(OtherPin))
    return OtherPin->ConnectAfter(this, NotifyAfterPin);
  return false;
}

TQnNegotiation TQnSourcePin::NegotiateDataType(TQnBasicPin* Sink, bool UseConverters,
                                               bool AllowNewConverters) {
  TQnNegotiation Result;
  auto Section = ReadSection();
  if (!Sink) return Result;
  TQnPinTypeRestricted Types;
  CollectDownStreamTypes(&Types, this);
  // A type of its own, the last added first.
  for (int I = Types.Count() - 1; I >= 0; --I)
    if (Sink->AcceptsDataType(Types.GetID(I))) {
      Result.DataTypeID = Types.GetID(I);
      return Result;
    }
  if (!UseConverters) return Result;
  // A converter that already feeds another sink, the last made first.
  const TQnFormatConverterList* Converters = MadeConverters();
  for (int I = Converters ? Converters->Count() - 1 : -1; I >= 0; --I) {
    TQnFormatConverter* Converter = (*Converters)[I];
    const TGUID Out = Converter->OutputPin()->NegotiateDataType(Sink, false, false).DataTypeID;
    if (!Out.IsNull() && Sink->AcceptsDataType(Out)) {
      Result.DataTypeID = NegotiateDataType(Converter->InputPin(), false, false).DataTypeID;
      Result.Converter = Converter;
      return Result;
    }
  }
  if (!AllowNewConverters) return Result;
  // A converter class, the last registered first.
  const TList<TQnTypeConverterEntry>& Table = TypeConverterTable();
  for (int C = Table.Count() - 1; C >= 0; --C)
    for (int I = Types.Count() - 1; I >= 0; --I)
      if (Types.GetID(I) == Table[C].InputID && Sink->AcceptsDataType(Table[C].OutputID)) {
        Result.DataTypeID = Table[C].InputID;
        Result.ConverterClass = Table[C].ConverterClass;
        return Result;
      }
  return Result;
}

std::string TQnSourcePin::GetLinkStr(int Item) {
  auto Section = ReadSection();
  TQnBasicPin* Sink = GetSinkPin(Item);
  return Sink->GetFullName(RootComponent(Sink->GetOwner()) != RootComponent(GetOwner()));
}

bool TQnSourcePin::IsLinkedTo(const std::string& SinkName) {
  auto Section = ReadSection();
  for (int I = 0; I < FSinkPins.Count(); ++I) {
    TQnBasicPin* Sink = FSinkPins[I]->RealPin;
    if (Sink->GetFullName(true) == SinkName || Sink->GetFullName(false) == SinkName) return true;
  }
  return false;
}

TGUID TQnSourcePin::GetSinkConnectionID(int Index) {
  auto Section = ReadSection();
  return FSinkPins[Index]->ConnectedID;
}

int TQnSourcePin::ConverterCount() {
  auto Section = ReadSection();
  const TQnFormatConverterList* Converters = MadeConverters();
  return Converters ? Converters->Count() : 0;
}
