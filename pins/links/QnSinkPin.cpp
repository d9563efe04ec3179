#include "pins/links/QnSinkPin.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnDataTypeGroups.h"
#include "pins/links/internal/QnDependencyWalk.h"
#include "pins/links/internal/QnPlaceholderFactory.h"

#include <optional>

using namespace QnHost;

namespace {
void RemoveEvery(TList<TQnSourcePin*>& AList, TQnSourcePin* ASource) {
  while (AList.Remove(ASource) >= 0) {
  }
}
} // namespace

// The sink never holds its own section while it calls into another pin (except in Disconnect,
// which takes the source's sections before its own): a source holds its own section while it
// calls into its sinks, so the order is always source first, sink second.

TQnSinkPin::TQnSinkPin(TComponent* AOwner, IQnLock* AOwnerLock)
    : TQnStreamPin(AOwner, AOwnerLock) {}

TQnSinkPin::~TQnSinkPin() {
  {
    TQnDestroyGuard Destroying(PinDestroyLock());
    auto Section = WriteSection();
    Connect(nullptr);
  }
  if (CurrentEditorPtr) *CurrentEditorPtr = nullptr;
}

void TQnSinkPin::Assign(TPersistent* Source) {
  if (!Source)
    Connect(nullptr);
  else if (auto* Other = ObjectAs<TQnSinkPin>(Source))
    Connect(Other->GetSourcePin());
  else
    TQnStreamPin::Assign(Source);
}

void TQnSinkPin::PinDestroying(TQnBasicPin* APin) {
  bool LinkedToIt;
  {
    auto Section = WriteSection();
    auto* Source = ObjectAs<TQnSourcePin>(APin);
    if (TQnSinkDependants* Dependants = FDependants.Peek(); Source && Dependants) {
      RemoveEvery(Dependants->Function, Source);
      RemoveEvery(Dependants->DataType, Source);
    }
    LinkedToIt = APin == FRealSourcePin;
  }
  if (LinkedToIt) Disconnect();
}

void TQnSinkPin::UnlinkPin(TQnBasicPin*, bool KeepAsUnloaded) {
  TQnDestroyGuard Destroying(PinDestroyLock());
  auto Section = WriteSection();
  TQnBasicPin* Source = FRealSourcePin;
  if (!KeepAsUnloaded || !Source || IsRootDestroying()) {
    ClearSourceLink();
    return;
  }
  // The source's form goes while it is designed: a placeholder that names the source becomes
  // this sink's source, and the link is made again when that form is loaded.
  TQnBasicPin* Placeholder = MakeQnPlaceholder(GetRoot(), ptSource, Source->GetFullIdentName(true),
                                               Source->GetFullName(true), GetFullName(true));
  Source->ReleaseIfUnused();
  ClearSourceLink();
  if (Placeholder) Placeholder->Connect(this);
  QnObservers::PinChanged(this);
}

void TQnSinkPin::ClearSourceLink() {
  FConnectionSourcePin = nullptr;
  FRealSourcePin = nullptr;
  FIntRealSourcePin = nullptr;
  FSubmitFunction = {};
}

bool TQnSinkPin::CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                              TQnFormatConverterClass& ConverterClass, bool UseConverters) {
  if (!IsFormatConverterPin(this) && !IsFormatConverterPin(OtherPin) &&
      OtherPin->IsDesigning() != IsDesigning())
    return false;
  if (TQnStreamPin::CheckConnect(OtherPin, Converter, ConverterClass, UseConverters)) return true;
  // A source whose value already depends on this sink would close a loop; the records down
  // stream of this sink mostly tell at once that it does not.
  return OtherPin != this && IsCompatible(OtherPin, UseConverters) &&
         (TQnDownStreamProbe::ReachesNot(this, OtherPin) || !OtherPin->DependsOn(this));
}

TQnBasicPin* TQnSinkPin::GetNotifyAfterPin(TQnBasicPin* APin) {
  if (APin && APin == GetSourcePin()) return APin->GetNotifyAfterPin(this);
  return TQnStreamPin::GetNotifyAfterPin(APin);
}

bool TQnSinkPin::DirectDependsOn(TQnBasicPin* OtherPin) {
  TQnBasicPin* Source = GetSourcePin();
  return Source && Source->DirectDependsOn(OtherPin);
}

TGUID TQnSinkPin::GetConnectionID(TQnBasicPin*) {
  auto Section = ReadSection();
  return FConnectedID;
}

bool TQnSinkPin::DependsOn(TQnBasicPin* OtherPin) {
  // The source is noted under the read section (see TQnSourcePin::DependsOn).
  TQnDependencyQuestion Question(this, OtherPin);
  {
    auto Section = ReadSection();
    if (Question.Upstream(FIntRealSourcePin)) return true;
  }
  return Question.Answer();
}

bool TQnSinkPin::IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) {
  if (!OtherPin) return true;
  if (auto* Source = ObjectAs<TQnSourcePin>(OtherPin)) {
    if (!Source->CanFeedSink(this, UseConverters)) return false;
    return IgnoreUpstream() || CanConnectUpStream(Source, UseConverters);
  }
  if (!IsStatePin(OtherPin)) return false;
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID ID;
  OtherPin->FindStateDataType(this, Converter, ConverterClass, UseConverters, ID);
  return !ID.IsNull();
}

bool TQnSinkPin::IsConnected() {
  auto Section = ReadSection();
  return FIntRealSourcePin || TQnStreamPin::IsConnected();
}

bool TQnSinkPin::IsConnectedTo(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  return (OtherPin && OtherPin == FIntRealSourcePin) || TQnStreamPin::IsConnectedTo(OtherPin);
}

bool TQnSinkPin::IsConnectedByConverterTo(TQnBasicPin* OtherPin) {
  auto Section = ReadSection();
  if (OtherPin && OtherPin == FIntRealSourcePin) return FIntRealSourcePin != FConnectionSourcePin;
  return TQnStreamPin::IsConnectedByConverterTo(OtherPin);
}

bool TQnSinkPin::ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
  std::optional<TQnWriteStateGuard> Own(std::in_place, LockState(), SectionSlaveLock());
  auto Release = [&] { Own.reset(); };
  auto Retake = [&] { Own.emplace(LockState(), SectionSlaveLock()); };

  // Drops the link to the current source on both sides.
  auto DropSourceLink = [&](TQnBasicPin* Source) {
    const bool KeepAsUnloaded = IsDesigning() && IsRootDestroying();
    Release();
    // Without this pin's section: sections go source before sink, and UnlinkPin takes the
    // source's; it then waits for calls into this pin that the source's deliveries are making.
    Source->UnlinkPin(this, KeepAsUnloaded);
    Retake();
    QnObservers::PinDisconnecting(this, Source);
    ClearSourceLink();
    Release();
  };

  // Already linked at that position.
  if (OtherPin == FRealSourcePin) {
    if (!OtherPin) return true;
    Release();
    if (OtherPin->GetNotifyAfterPin(this) == NotifyAfterPin) return true;
    Retake();
  }
  // A direct link is never moved by linking it again; a link through a converter is made anew.
  if (OtherPin && OtherPin == FConnectionSourcePin) return true;

  if (!OtherPin) {
    TQnBasicPin* Source = FRealSourcePin;
    if (Source) DropSourceLink(Source);
    if (!Own) Retake();
    FSubmitFunction = {};
    QnObservers::PinChanged(this);
    Release();
    if (Source) Source->ReleaseIfUnused();
    return true;
  }

  Release();
  if (!CanConnectTo(OtherPin, true)) return false;
  if (IsStateConnected()) Disconnect();
  TQnBasicPin* OldSource;
  {
    auto Section = ReadSection();
    OldSource = FRealSourcePin;
  }
  if (OldSource) {
    DropSourceLink(OldSource);
    // The same source linked again behind another pin is linked below: a placeholder of it must
    // not go for having no link in between.
    if (OldSource != OtherPin) OldSource->ReleaseIfUnused();
  }

  bool Result;
  if (auto* Source = ObjectAs<TQnSourcePin>(OtherPin)) {
    {
      // Seen by every query made while the source records the link.
      auto Section = WriteSection();
      FConnectionSourcePin = Source;
      FIntRealSourcePin = Source;
    }
    {
      auto SourceSection = Source->WriteSection();
      Source->LinkPin(this, NotifyAfterPin);
    }
    {
      auto Section = WriteSection();
      FRealSourcePin = Source;
      FIntRealSourcePin = Source;
    }
    // The up-stream type: the down-stream one when the source takes it back.
    const TGUID DownID = Source->NegotiateDataType(this, true, false).DataTypeID;
    TGUID UpID;
    ChooseUpStreamType(Source, DownID, UpID);
    {
      auto Section = WriteSection();
      FConnectedID = UpID;
      FSubmitFunction = FindSubmitFunction(UpID);
    }
    {
      auto SourceSection = Source->WriteSection();
      Source->SendNewLinkTo(this);
    }
    RenegotiateDataTypes(Source->NegotiateDataType(this, true, false).DataTypeID);
    Result = true;
  } else {
    // A state pin takes the sink into its link; a placeholder records the sink, with the pin
    // it is to be served after.
    Result = IsUnloadedPin(OtherPin) ? OtherPin->ConnectAfter(this, NotifyAfterPin)
                                     : OtherPin->Connect(this);
  }
  if (Result) QnObservers::PinConnected(this, OtherPin);
  QnObservers::PinChanged(this);
  return Result;
}

bool TQnSinkPin::CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin,
                                 bool UseConverters) {
  // Another sink would hand the question back to this one for ever: two sinks never link.
  if (ObjectAs<TQnSinkPin>(OtherPin)) return false;
  return !OtherPin || OtherPin->CanConnectAfter(this, NotifyAfterPin, UseConverters);
}

void TQnSinkPin::Disconnect() {
  {
    // The source takes its own sections to drop the link, before this sink's, and the source's
    // deliveries to its other sinks go on meanwhile.
    TQnDestroyGuard Destroying(PinDestroyLock());
    Connect(nullptr);
  }
  // The state link last, once the source's sections are let go: a link read from a form owns
  // the converter whose output pin is the source, and may go with this member.
  TQnDestroyGuard Destroying(PinDestroyLock());
  auto Section = WriteSection();
  TQnStreamPin::Disconnect();
}

TQnNotifyResult TQnSinkPin::Notify(IQnNotifyOperation* Operation) {
  TIntfRef<IQnNotifyOperation> Keep(Operation);
  TQnDeliveryFrame Frame(this);
  if (PinDestroyLock()->Gone()) return 0;
  TQnBasicPin* Source;
  TQnSubmit Submit;
  TGUID DataTypeID;
  {
    auto Section = ReadSection();
    Source = FIntRealSourcePin;
    if (!Source || !FSubmitFunction) return 0;
    Submit = FSubmitFunction;
    DataTypeID = FConnectedID;
    // Announced while the link is read: a source that goes unlinks this sink under its section
    // first, and then waits for the calls into it.
    Frame.EnterCall(Source);
  }
  TQnUnlockAllGuard OwnerReleased(OwnerLockInstance());
  return Submit(Source, &DataTypeID, Operation, nsLastIteration);
}

bool TQnSinkPin::HasStateConverter() {
  auto Section = ReadSection();
  // A source the sink is linked to directly, beside a state link, is no converter.
  return FDispatcher && FConnectionSourcePin &&
         ObjectAs<TQnFormatConverter>(FConnectionSourcePin->GetOwner());
}

int32_t TQnSinkPin::GetConnectedPinCount() {
  auto Section = ReadSection();
  return FIntRealSourcePin ? 1 : 0;
}

TQnBasicPin* TQnSinkPin::GetConnectedPin(int) {
  return GetSourcePin();
}

void TQnSinkPin::DisconnectStreamLinks() {
  TQnBasicPin* Source = GetSourcePin();
  if (!Source) return;
  Source->UnlinkPin(this, false);
  QnObservers::PinDisconnecting(this, Source);
  UnlinkPin(Source, false);
  Source->ReleaseIfUnused();
}

int32_t TQnSinkPin::QueryDataType(const TGUID& DataTypeID, void** Intf) {
  const int32_t Result = QueryInterface(DataTypeID, Intf);
  return Result == S_OK ? CheckDownStreamType(DataTypeID) : Result;
}

TGUID TQnSinkPin::GetPrimaryConnectionID() {
  {
    auto Section = ReadSection();
    if (!FConnectedID.IsNull()) return FConnectedID;
  }
  return TQnStreamPin::GetPrimaryConnectionID();
}

void TQnSinkPin::CollectSourceChain(TQnSourceChains* Chains, IQnObjectList* Chain) {
  if (!AppendToChain(Chain)) return;
  TQnBasicPin* Sender;
  {
    auto Section = ReadSection();
    Sender = FConnectionSourcePin;
  }
  if (auto* Source = ObjectAs<TQnSourcePin>(Sender)) Source->CollectSourceChain(Chains, Chain);
}

bool TQnSinkPin::CanConnectUpStream(TQnSourcePin* SourcePin, bool UseConverters) {
  if (UpstreamOff()) return true;
  const TGUID DownID = SourcePin->NegotiateDataType(this, UseConverters, false).DataTypeID;
  TGUID ID;
  ChooseUpStreamType(SourcePin, DownID, ID);
  return !ID.IsNull();
}

TQnBasicPin* TQnSinkPin::GetSourcePin() {
  auto Section = ReadSection();
  return FIntRealSourcePin;
}

bool TQnSinkPin::HasSourcePinToStore() {
  auto Section = ReadSection();
  return GetSourcePin() && !HasStateToStore() && !HasStateConverter();
}

void TQnSinkPin::ChooseUpStreamType(TQnSourcePin* SourcePin, const TGUID& PreferredID, TGUID& ID) {
  ID = GUID_NULL;
  if (!SourcePin) return;
  TQnPinTypeRestricted Candidates;
  SourcePin->CollectUpStreamTypes(&Candidates, this);
  for (int I = Candidates.Count() - 1; I >= 0; --I) {
    const TGUID& Candidate = Candidates.GetID(I);
    if (!SourcePin->AcceptsDataType(Candidate)) continue;
    if (Candidate == PreferredID) {
      ID = Candidate;
      return;
    }
    if (ID.IsNull()) ID = Candidate;
  }
}

void TQnSinkPin::AddFunctionDependant(TQnSourcePin* ASource) {
  auto Section = WriteSection();
  FDependants.Get().Function.Add(ASource);
}

void TQnSinkPin::RemoveFunctionDependant(TQnSourcePin* ASource) {
  auto Section = WriteSection();
  if (TQnSinkDependants* Dependants = FDependants.Peek()) Dependants->Function.Remove(ASource);
}

void TQnSinkPin::AddDataTypeDependant(TQnSourcePin* ASource) {
  auto Section = WriteSection();
  FDependants.Get().DataType.Add(ASource);
  TQnDataTypeRenegotiation::DependantAdded();
}

void TQnSinkPin::RemoveDataTypeDependant(TQnSourcePin* ASource) {
  auto Section = WriteSection();
  if (TQnSinkDependants* Dependants = FDependants.Peek()) Dependants->DataType.Remove(ASource);
}

const TList<TQnSourcePin*>& TQnSinkPin::DataTypeDependants() const {
  // Never freed, so that a sink destroyed during the process's own end still finds it; on lines
  // of its own, which a linking thread reads, so that it lies beside no sink a sender writes into.
  struct alignas(64) TNone {
    TList<TQnSourcePin*> List;
  };
  static const TNone* const None = new TNone;
  const TQnSinkDependants* Dependants = FDependants.Peek();
  return Dependants ? Dependants->DataType : None->List;
}

TQnFormatConverter* TQnSinkPin::GetFormatConverter() {
  auto Section = ReadSection();
  if (!FConnectionSourcePin || FConnectionSourcePin == FRealSourcePin) return nullptr;
  return ObjectAs<TQnFormatConverter>(FConnectionSourcePin->GetOwner());
}

TGUID TQnSinkPin::GetUpStreamID() {
  auto Section = ReadSection();
  return IsConnected() ? FConnectedID : GUID_NULL;
}

std::string TQnSinkPin::GetUpStreamLinkName() {
  {
    auto Section = ReadSection();
    if (FRealSourcePin) return DataTypeLinkText(FConnectedID);
  }
  return StateLinkName();
}

std::string TQnSinkPin::GetDownStreamLinkName() {
  if (TQnBasicPin* Source = GetSourcePin()) return DataTypeLinkText(Source->GetConnectionID(this));
  return StateLinkName();
}

bool TQnSinkPin::UpstreamOff() {
  auto Section = ReadSection();
  return IgnoreUpstream() || StreamType.Count() == 0;
}
