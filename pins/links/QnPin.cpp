/*
 * Gives a component's pin its names, its list of data types and its answers on whether it can link
 * to another pin. Path builds the names from the owner, its properties and the pin list, while
 * FLastRootName remembers the root's name. Link checks ask FindStateDataType for a data type and
 * read a null ID as no link. AddStreamType fills StreamType, which the submit look-ups and the
 * type walks of stream pins then read under the pin's section.
 */
#include "pins/links/QnPin.h"

#include "pins/links/QnPinCollection.h"
#include "pins/links/internal/QnPinPaths.h"

using namespace QnHost;

TQnPin::TQnPin(TComponent* AOwner, IQnLock* AOwnerLock) {
  auto Section = WriteSection();
  FOwnerLock = AOwnerLock;
  FOwner = AOwner;
  // Needs FOwner, so it comes last; it stores the root name now, for GetRootName to fall back on
  // once the owner has lost its own owner.
  GetRootName();
}

bool TQnPin::IsRootDestroying() {
  auto Section = WriteSection();
  TComponent* Root = RootComponent(FOwner);
  return Root && Root->IsDestroying();
}

bool TQnPin::CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                          TQnFormatConverterClass& ConverterClass, bool UseConverters) {
  auto Section = ReadSection();
  // Pins on a form being designed never link to pins of a running form.
  if (!IsFormatConverterPin(this) && !IsFormatConverterPin(OtherPin) &&
      OtherPin->IsDesigning() != IsDesigning())
    return false;
  if (IsStatePin(OtherPin)) {
    TGUID ID;
    FindStateDataType(OtherPin, Converter, ConverterClass, UseConverters, ID);
    return !ID.IsNull();
  }
  if (IsUnloadedPin(OtherPin)) return OtherPin->CanConnectTo(this, UseConverters);
  return false;
}

std::string TQnPin::GetRootName() {
  if (!FOwner) return TQnBasicPin::GetRootName();
  // A write section, though callers only ask for a name, because the call may refresh
  // FLastRootName.
  auto Section = WriteSection();
  // A component that lost its owner keeps answering the last root name.
  if (FOwner->Owner())
    if (TComponent* Root = RootComponent(FOwner)) FLastRootName = Root->Name();
  return FLastRootName.Str();
}

std::string TQnPin::Path(bool Ident, bool IncludeRootForm) {
  if (!FOwner) return "(No owner)";
  TQnPinCollection* List;
  {
    auto Section = ReadSection();
    List = FOwnerPinList;
  }
  // For an owner Gen1 whose property Pins is the list, the pin at index 2 gets "Gen1.Pins._Pin2"
  // as its ident path; the display path ends in its listed name instead. A pin the list does not
  // hold stops at "Gen1.Pins".
  std::string Result = FOwner->Name() + ".";
  if (List) {
    Result += FindPropertyPath(FOwner, "TQnPinList", dynamic_cast<const TObject*>(List));
    const int Index = List->IndexOf(this);
    if (Index >= 0) Result += Ident ? "._Pin" + IntToStr(Index) : "." + List->GetPinName(Index);
  } else {
    Result += FindPropertyPath(FOwner, "TQnPin", this);
  }
  return IncludeRootForm ? GetRootName() + "." + Result : Result;
}

std::string TQnPin::GetName() {
  auto Section = ReadSection();
  // Without the root form the path starts with the owner's name, so that is what the cut removes:
  // "Gen1.OutputPin" becomes "OutputPin". "(No owner)" has no dot and stays whole.
  return WithoutRootPart(Path(false, false));
}

std::string TQnPin::GetSaveName() {
  auto Section = ReadSection();
  return WithoutRootPart(Path(true, false));
}

std::string TQnPin::GetFullName(bool IncludeRootForm) {
  return Path(false, IncludeRootForm);
}

std::string TQnPin::GetFullIdentName(bool IncludeRootForm) {
  return Path(true, IncludeRootForm);
}

bool TQnPin::IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) {
  if (!IsStatePin(OtherPin)) return false;
  auto Section = ReadSection();
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID There, Back;
  FindStateDataType(OtherPin, Converter, ConverterClass, UseConverters, There);
  if (There.IsNull()) return false;
  // The search is repeated from the other side and must succeed there too; the two IDs are not
  // compared.
  OtherPin->FindStateDataType(this, Converter, ConverterClass, UseConverters, Back);
  return !Back.IsNull();
}

std::vector<TGUID> TQnPin::OwnDataTypes() {
  auto Section = ReadSection();
  std::vector<TGUID> Types;
  for (int I = 0; I < StreamType.Count(); ++I)
    Types.push_back(StreamType.GetID(I));
  return Types;
}

bool TQnPin::IsDesigning() {
  auto Section = ReadSection();
  if (QnNeverDesigning()) return false;
  return FOwner && FOwner->IsDesigning();
}

int TQnPin::OwnTypeCount() {
  auto Section = ReadSection();
  return StreamType.Count();
}

bool TQnPin::OwnType(int Index, TGUID& ID) {
  auto Section = ReadSection();
  // The list may have changed since OwnTypeCount answered, as each call takes its own section.
  if (Index >= StreamType.Count()) return false;
  ID = StreamType.GetID(Index);
  return true;
}

TGUID TQnPin::GetStateConnectionID(TQnBasicPin* OtherPin) {
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID ID;
  FindStateDataType(OtherPin, Converter, ConverterClass, true, ID);
  return ID;
}

std::string TQnPin::GetConnectionName(TQnBasicPin* OtherPin) {
  const TGUID ID = GetConnectionID(OtherPin);
  return ID.IsNull() ? std::string() : DataTypeName(ID);
}

void TQnPin::AddStreamType(const TGUID& ID, TQnSubmit SubmitFunction) {
  auto Section = WriteSection();
  StreamType.AddType(ID, SubmitFunction, this);
}

TQnSubmit TQnPin::FindSubmitFunction(const TGUID& DataTypeID) {
  if (DataTypeID.IsNull()) return {};
  auto Section = ReadSection();
  const int Index = StreamType.IndexOfType(DataTypeID);
  if (Index < 0) return {};
  const TQnSubmit Own = StreamType.GetSubmitFunc(Index, this);
  // A listed type without a function of its own still gets a callable one; a null or unlisted type
  // gives an unassigned result above.
  return Own ? Own : TQnSubmit::Of<&TQnPin::DefaultNotifyDispatcher>(this);
}

TQnNotifyResult TQnPin::DefaultNotifyDispatcher(IQnStream* Handler, PDataTypeID DataTypeID,
                                                IQnNotifyOperation* Operation,
                                                TQnNotifyState State) {
  TQnGlobalSubmit Send = nullptr;
  {
    // Only the look-up needs the section; it ends before Send runs, so this method adds no lock
    // around the send function.
    auto Section = ReadSection();
    if (const TQnStreamTypeEntry* Entry = FindStreamType(*DataTypeID)) Send = Entry->SendFunction;
  }
  return Send ? Send(this, Handler, DataTypeID, Operation, State) : 0;
}

void TQnStreamPin::CollectDownStreamTypes(TQnPinStreamType* Types, TQnBasicPin*) {
  AddOwnTypes(Types);
}

void TQnStreamPin::CollectUpStreamTypes(TQnPinStreamType* Types, TQnBasicPin*) {
  AddOwnTypes(Types);
}

void TQnStreamPin::AddOwnTypes(TQnPinStreamType* Types) {
  auto Section = ReadSection();
  // Passes on the functions as the list gives them, without the fallback that FindSubmitFunction
  // adds.
  for (int I = 0; I < StreamType.Count(); ++I)
    Types->AddType(StreamType.GetID(I), StreamType.GetSubmitFunc(I, this));
}

void TQnStreamPin::CollectSourceChain(TQnSourceChains*, IQnObjectList* Chain) {
  AppendToChain(Chain);
}

bool TQnStreamPin::AppendToChain(IQnObjectList* Chain) {
  // A pin met again keeps its first place in the chain, and the false result tells the caller of
  // the cycle.
  for (int I = 0; I < Chain->GetCount(); ++I)
    if (Chain->GetItem(I) == this) return false;
  Chain->Add(this);
  return true;
}
