#include "pins/links/internal/QnDataTypeGroups.h"

#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"

#include <atomic>

using namespace QnHost;

namespace {
// Raised whenever a sink begins to pass its data type on to a source (TQnDataTypeRenegotiation).
std::atomic<uint32_t> GDependantsEpoch{0};
} // namespace

bool TQnGroupPath::Contains(const TQnGroupPath* Path, const TQnBasicPin* APin, uint8_t ARole) {
  for (; Path; Path = Path->Outer)
    if (Path->Pin == APin && Path->Role == ARole) return true;
  return false;
}

namespace {
// The code of the pin object's own interface query, with no group check.
int32_t InterfaceCode(TQnBasicPin* APin, const TGUID& DataTypeID) {
  void* Intf = nullptr;
  return APin->QueryInterface(DataTypeID, &Intf);
}

int32_t ListedCode(const TQnSharedStreamType& Types, const TGUID& DataTypeID) {
  return Types.IndexOfType(DataTypeID) >= 0 ? S_OK : E_NOINTERFACE;
}
} // namespace

// ---- The walks, as the stream pins answer them; each runs under the pin's read section ----

void TQnSourcePin::CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) {
  auto Section = ReadSection();
  TQnStreamPin::CollectDownStreamTypes(Types, Requester);
  TQnDataTypeWalk(TQnDataTypeWalk::wkDownStreamTypes, Requester, Types).FromSource(this);
}

void TQnSourcePin::CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) {
  auto Section = ReadSection();
  TQnStreamPin::CollectUpStreamTypes(Types, Requester);
  TQnDataTypeWalk(TQnDataTypeWalk::wkUpStreamTypes, Requester, Types).FromSource(this);
}

int32_t TQnSourcePin::CheckDownStreamType(const TGUID& DataTypeID) {
  auto Section = ReadSection();
  return TQnDataTypeWalk(TQnDataTypeWalk::wkDownStreamCheck, this, DataTypeID).FromSource(this);
}

int32_t TQnSourcePin::CheckUpStreamType(const TGUID& DataTypeID) {
  auto Section = ReadSection();
  return TQnDataTypeWalk(TQnDataTypeWalk::wkUpStreamCheck, this, DataTypeID).FromSource(this);
}

void TQnSinkPin::CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) {
  auto Section = ReadSection();
  TQnStreamPin::CollectDownStreamTypes(Types, Requester);
  TQnDataTypeWalk(TQnDataTypeWalk::wkDownStreamTypes, Requester, Types).FromSink(this);
}

void TQnSinkPin::CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin* Requester) {
  auto Section = ReadSection();
  TQnStreamPin::CollectUpStreamTypes(Types, Requester);
  TQnDataTypeWalk(TQnDataTypeWalk::wkUpStreamTypes, Requester, Types).FromSink(this);
}

int32_t TQnSinkPin::CheckDownStreamType(const TGUID& DataTypeID) {
  auto Section = ReadSection();
  return TQnDataTypeWalk(TQnDataTypeWalk::wkDownStreamCheck, this, DataTypeID).FromSink(this);
}

int32_t TQnSinkPin::CheckUpStreamType(const TGUID& DataTypeID) {
  auto Section = ReadSection();
  return TQnDataTypeWalk(TQnDataTypeWalk::wkUpStreamCheck, this, DataTypeID).FromSink(this);
}

void TQnSinkPin::RenegotiateDataTypes(const TGUID& ChangedID) {
  TQnDataTypeRenegotiation(ChangedID, this).Renegotiate(this);
}

// ---- The walks ----

TQnDataTypeWalk::TQnDataTypeWalk(TKind Kind, TQnBasicPin* Requester, TQnPinStreamType* Types)
    : FKind(Kind), FRequester(Requester), FTypes(Types) {
  if (auto* Restricted = ObjectAs<TQnPinTypeRestricted>(Types)) FOrdered = Restricted->Ordered;
}

TQnDataTypeWalk::TQnDataTypeWalk(TKind Kind, TQnBasicPin* Requester, const TGUID& DataTypeID)
    : FKind(Kind), FRequester(Requester), FDataTypeID(DataTypeID) {}

int32_t TQnDataTypeWalk::FromSource(TQnSourcePin* S) {
  const TQnDataTypeSinkPinList* Sources = S->DataTypeSourcesIfMade();
  for (int I = 0; Sources && I < Sources->Count(); ++I) {
    TQnSinkPin* K = (*Sources)[I];
    if (const int32_t Code = IsListWalk() ? Climb(K, nullptr) : VisitSink(K, nullptr)) return Code;
  }
  return S_OK;
}

int32_t TQnDataTypeWalk::FromSink(TQnSinkPin* K) {
  if (!IsListWalk()) {
    for (int I = 0; I < K->DataTypeDependants().Count(); ++I)
      if (const int32_t Code = ClimbSource(K->DataTypeDependants()[I], nullptr)) return Code;
    return S_OK;
  }
  if (StopsUpStream(K)) return S_OK;
  return VisitDependants(K, nullptr);
}

bool TQnDataTypeWalk::StopsUpStream(TQnSinkPin* K) const {
  return FKind == wkUpStreamTypes && K->UpstreamOff();
}

int32_t TQnDataTypeWalk::Climb(TQnSinkPin* K, const TQnGroupPath* Outer) {
  if (TQnGroupPath::Contains(Outer, K, roClimb)) return S_OK;
  const TQnGroupPath Path{K, roClimb, Outer};
  auto Section = K->ReadSection();
  if (K == FRequester) return VisitDependants(K, &Path);
  if (StopsUpStream(K)) return S_OK;
  if (auto* U = ObjectAs<TQnSourcePin>(K->FIntRealSourcePin)) return ClimbSource(U, &Path);
  // A sink with no source is a top of the group.
  OrderLikeTop(K->StreamType);
  return VisitSink(K, &Path);
}

int32_t TQnDataTypeWalk::ClimbSource(TQnSourcePin* U, const TQnGroupPath* Outer) {
  if (TQnGroupPath::Contains(Outer, U, roClimbSource)) return S_OK;
  const TQnGroupPath Path{U, roClimbSource, Outer};
  auto Section = U->ReadSection();
  if (U == FRequester) return VisitLinkedSinks(U, &Path);
  const TQnDataTypeSinkPinList* Sources = U->DataTypeSourcesIfMade();
  if (!Sources || Sources->Count() == 0) {
    // A source that follows no sink's type is a top of the group.
    OrderLikeTop(U->StreamType);
    return VisitSource(U, &Path);
  }
  for (int I = 0; I < Sources->Count(); ++I)
    if (const int32_t Code = Climb((*Sources)[I], &Path)) return Code;
  return S_OK;
}

int32_t TQnDataTypeWalk::VisitSource(TQnSourcePin* S, const TQnGroupPath* Outer) {
  if (S == FRequester || TQnGroupPath::Contains(Outer, S, roVisitSource)) return S_OK;
  const TQnGroupPath Path{S, roVisitSource, Outer};
  auto Section = S->ReadSection();
  if (const int32_t Code = SourceFilter(S)) return Code;
  return VisitLinkedSinks(S, &Path);
}

int32_t TQnDataTypeWalk::VisitSink(TQnSinkPin* K, const TQnGroupPath* Outer) {
  if (K == FRequester || TQnGroupPath::Contains(Outer, K, roVisitSink)) return S_OK;
  const TQnGroupPath Path{K, roVisitSink, Outer};
  auto Section = K->ReadSection();
  if (StopsUpStream(K)) return S_OK;
  if (const int32_t Code = SinkFilter(K)) return Code;
  return VisitDependants(K, &Path);
}

int32_t TQnDataTypeWalk::VisitLinkedSinks(TQnSourcePin* S, const TQnGroupPath* Outer) {
  for (int I = 0; I < S->FSinkPins.Count(); ++I)
    if (auto* K = ObjectAs<TQnSinkPin>(S->FSinkPins[I]->ConnectionPin))
      if (const int32_t Code = VisitSink(K, Outer)) return Code;
  return S_OK;
}

int32_t TQnDataTypeWalk::VisitDependants(TQnSinkPin* K, const TQnGroupPath* Outer) {
  for (int I = 0; I < K->DataTypeDependants().Count(); ++I)
    if (const int32_t Code = VisitSource(K->DataTypeDependants()[I], Outer)) return Code;
  return S_OK;
}

int32_t TQnDataTypeWalk::SourceFilter(TQnSourcePin* S) {
  switch (FKind) {
  case wkDownStreamTypes:
    RemoveRefused([S](const TGUID& ID) { return ListedCode(S->StreamType, ID) != S_OK; });
    return S_OK;
  case wkUpStreamTypes:
    RemoveRefused([S](const TGUID& ID) { return !S->AcceptsDataType(ID); });
    return S_OK;
  case wkDownStreamCheck:
    return ListedCode(S->StreamType, FDataTypeID);
  case wkUpStreamCheck:
    return InterfaceCode(S, FDataTypeID);
  }
  return S_OK;
}

int32_t TQnDataTypeWalk::SinkFilter(TQnSinkPin* K) {
  switch (FKind) {
  case wkDownStreamTypes:
    RemoveRefused([K](const TGUID& ID) { return !K->AcceptsDataType(ID); });
    return S_OK;
  case wkUpStreamTypes:
    RemoveRefused([K](const TGUID& ID) { return ListedCode(K->StreamType, ID) != S_OK; });
    return S_OK;
  case wkDownStreamCheck:
    return InterfaceCode(K, FDataTypeID);
  case wkUpStreamCheck:
    return ListedCode(K->StreamType, FDataTypeID);
  }
  return S_OK;
}

template <class TRefuses> void TQnDataTypeWalk::RemoveRefused(TRefuses&& Refuses) {
  for (int I = FTypes->Count() - 1; I >= 0; --I)
    if (Refuses(FTypes->GetID(I))) FTypes->Types.Delete(I);
}

void TQnDataTypeWalk::OrderLikeTop(const TQnSharedStreamType& TopTypes) {
  if (FKind != wkDownStreamTypes || FOrdered) return;
  // Negotiation tries the candidates from the last to the first, so the group prefers the type
  // its top lists last. Types the top does not list stay behind the ones it does.
  int Position = 0;
  for (int I = 0; I < TopTypes.Count(); ++I) {
    const int Index = FTypes->IndexOfType(TopTypes.GetID(I));
    if (Index < 0) continue;
    if (Index != Position) FTypes->SwapPosition(Index, Position);
    ++Position;
  }
  FOrdered = true;
  if (auto* Restricted = ObjectAs<TQnPinTypeRestricted>(FTypes)) Restricted->Ordered = true;
}

// ---- Renegotiation ----

// Sections are taken source first, sink second, as everywhere else: a step at a sink leaves the
// sink's section before it goes on to a source.

void TQnDataTypeRenegotiation::Renegotiate(TQnSinkPin* K, const TQnGroupPath* Outer) {
  if (TQnGroupPath::Contains(Outer, K, roRenegotiate)) return;
  const TQnGroupPath Path{K, roRenegotiate, Outer};
  auto* U = ObjectAs<TQnSourcePin>(ConnectionSourceOf(K));
  if (!U) {
    ReSink(K, &Path);
    return;
  }
  const TQnDataTypeSinkPinList* Sources = U->DataTypeSourcesIfMade();
  if (!Sources || Sources->Count() == 0) {
    RefreshLinks(U, &Path);
    return;
  }
  // A source that follows other sinks' types: the change starts at their links.
  for (int I = 0; I < Sources->Count(); ++I)
    Renegotiate((*Sources)[I], &Path);
}

void TQnDataTypeRenegotiation::RefreshLinks(TQnSourcePin* S, const TQnGroupPath* Outer) {
  if (TQnGroupPath::Contains(Outer, S, roRefreshLinks)) return;
  const TQnGroupPath Path{S, roRefreshLinks, Outer};
  auto Section = S->WriteSection();
  // A source that follows no sink's type offers the same up-stream types whatever it is linked
  // to, so a sink whose link kept its type and that no source follows would get the very type it
  // has: it is not asked again.
  const TQnDataTypeSinkPinList* Sources = S->DataTypeSourcesIfMade();
  const bool FixedTypes = !Sources || Sources->Count() == 0;
  // When no record can change, only the sink of the link just made is asked, so that linking
  // many sinks to one source costs O(1) per link.
  if (FixedTypes && RecordsQuiet(S) && S->FSinkPins[0]->ConnectedID == FChangedID) {
    if (ConnectionSourceOf(FOrigin) == S) ReSink(FOrigin, &Path);
    return;
  }
  const uint32_t Epoch = GDependantsEpoch.load();
  const uint32_t Version = S->FRecordsVersion.load();
  bool Quiet = FixedTypes;
  // The count is asked again each time: a pin that receives a value may change the links.
  for (int I = 0; I < S->FSinkPins.Count(); ++I) {
    PQnPinEntry Record = S->FSinkPins[I];
    TQnBasicPin* Receiver = Record->ConnectionPin;
    const bool Kept = Record->ConnectedID == FChangedID;
    if (!Kept) {
      Quiet = false;
      TQnBasicPin* Sink = Record->RealPin;
      Record->ConnectedID = S->NegotiateDataType(Sink, true, false).DataTypeID;
      Record->SubmitFunction = S->FindSubmitFunction(Record->ConnectedID);
      S->RecordRetyped();
      // The pin gets the current value in the new type; the record is not read after the call.
      S->SendNewLink(Sink, Record->SubmitFunction);
    }
    auto* K = ObjectAs<TQnSinkPin>(Receiver);
    if (!K) continue;
    const bool Skip = Kept && FixedTypes && K != FOrigin;
    const bool Dependants = (Skip || Quiet) && HasDependants(K);
    Quiet = Quiet && !Dependants;
    if (Skip && !Dependants) continue;
    ReSink(K, &Path);
  }
  if (Quiet && S->FSinkPins.Count() > 0 && S->FRecordsVersion.load() == Version) {
    S->FQuietVersion = Version;
    S->FQuietEpoch = Epoch;
  }
}

bool TQnDataTypeRenegotiation::RecordsQuiet(TQnSourcePin* S) {
  // An unlink leaves the version as it is: the records left still hold what the note says, but
  // there may be none.
  return S->FQuietVersion == S->FRecordsVersion.load() &&
         S->FQuietEpoch == GDependantsEpoch.load() && S->FSinkPins.Count() > 0;
}

void TQnDataTypeRenegotiation::RecordAdded(TQnSourcePin* S, const TQnPinEntry& Record) {
  auto* K = ObjectAs<TQnSinkPin>(Record.ConnectionPin);
  if (S->FSinkPins.Count() == 0 || Record.ConnectedID != S->FSinkPins[0]->ConnectedID ||
      (K && HasDependants(K)))
    return;
  S->FQuietVersion = S->FRecordsVersion.load();
}

void TQnDataTypeRenegotiation::DependantAdded() {
  GDependantsEpoch.fetch_add(1);
}

void TQnDataTypeRenegotiation::ReSink(TQnSinkPin* K, const TQnGroupPath* Outer) {
  if (TQnGroupPath::Contains(Outer, K, roReSink)) return;
  const TQnGroupPath Path{K, roReSink, Outer};
  if (auto* U = ObjectAs<TQnSourcePin>(ConnectionSourceOf(K))) {
    TGUID UpID;
    K->ChooseUpStreamType(U, U->GetConnectionID(K), UpID);
    auto Section = K->WriteSection();
    K->FConnectedID = UpID;
    K->FSubmitFunction = K->FindSubmitFunction(UpID);
  }
  for (int I = 0;; ++I) {
    TQnSourcePin* Dependant;
    {
      auto Section = K->ReadSection();
      if (I >= K->DataTypeDependants().Count()) return;
      Dependant = K->DataTypeDependants()[I];
    }
    RefreshLinks(Dependant, &Path);
  }
}

bool TQnDataTypeRenegotiation::HasDependants(TQnSinkPin* K) {
  auto Section = K->ReadSection();
  return K->DataTypeDependants().Count() > 0;
}

TQnBasicPin* TQnDataTypeRenegotiation::ConnectionSourceOf(TQnSinkPin* K) {
  auto Section = K->ReadSection();
  return K->FConnectionSourcePin;
}
