#include "pins/links/QnSinkPinLists.h"

#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinReferences.h"

#include <algorithm>

PQnPinEntry TQnSinkPinEntryList::Add() {
  PQnPinEntry Item = new TQnPinEntry;
  FItems.Add(Item);
  return Item;
}

void TQnSinkPinEntryList::Remove(PQnPinEntry Item) {
  if (!Item) return;
  const int At = FindFromBothEnds([Item](PQnPinEntry Entry) { return Entry == Item; });
  if (At >= 0) Delete(At);
}

void TQnSinkPinEntryList::Delete(int Index) {
  PQnPinEntry Item = FItems.Extract(Index);
  Item->Unlinked.store(true, std::memory_order_relaxed);
  Item->Release();
}

void TQnSinkPinEntryList::Clear() {
  while (FItems.Count() > 0)
    Delete(FItems.Count() - 1);
}

void TQnSinkPinEntryList::CopyFromList(const TQnSinkPinEntryList& AList) {
  for (int I = 0; I < AList.Count(); ++I) {
    const TQnPinEntry& From = *AList[I];
    PQnPinEntry Copy = Add();
    Copy->ConnectionPin = From.ConnectionPin;
    Copy->RealPin = From.RealPin;
    Copy->NotifyAfterPin = From.NotifyAfterPin;
    Copy->ConnectedID = From.ConnectedID;
    Copy->SubmitFunction = From.SubmitFunction;
    Copy->ModificationLevel.store(From.ModificationLevel.load(std::memory_order_relaxed),
                                  std::memory_order_relaxed);
  }
}

PQnPinEntry TQnSinkPinEntryList::GetItemByPin(const TQnBasicPin* APin) const {
  const int Index = IndexOfPin(APin);
  return Index >= 0 ? FItems[Index] : nullptr;
}

int TQnSinkPinEntryList::IndexOfPin(const TQnBasicPin* APin) const {
  return FindFromBothEnds([APin](PQnPinEntry Entry) { return Entry->RealPin == APin; });
}

template <class TMatches> int TQnSinkPinEntryList::FindFromBothEnds(TMatches&& Matches) const {
  // A pin has one record at most, so the first match from either end is the match. The records
  // asked for most are the newest (a link just made) and the oldest (pins freed in the order
  // they were made): both are found in a few steps.
  for (int Front = 0, Back = FItems.Count() - 1; Front <= Back; ++Front, --Back) {
    if (Matches(FItems[Front])) return Front;
    if (Matches(FItems[Back])) return Back;
  }
  return -1;
}

bool TQnSinkPinEntryList::SortByModificationLevel() {
  // Insertion sort: stable, no allocation, and linear on the nearly sorted lists that one
  // delivery leaves behind.
  auto Level = [this](int I) {
    return FItems[I]->ModificationLevel.load(std::memory_order_relaxed);
  };
  bool Moved = false;
  for (int I = 1; I < FItems.Count(); ++I)
    for (int J = I; J > 0 && Level(J - 1) > Level(J); --J) {
      FItems.Exchange(J - 1, J);
      Moved = true;
    }
  return Moved;
}

int TQnSinkPinList::Count() const {
  auto Section = FOwner->ReadSection();
  return FList.Count();
}

TQnSinkPin* TQnSinkPinList::operator[](int Index) const {
  auto Section = FOwner->ReadSection();
  return FList[Index];
}

bool TQnSinkPinList::Contains(const TQnSinkPin* APin) const {
  auto Section = FOwner->ReadSection();
  return std::find(FList.begin(), FList.end(), APin) != FList.end();
}

void TQnSinkPinList::Add(TQnSinkPin* APin) {
  if (!APin) return;
  auto Section = FOwner->WriteSection();
  FList.Add(APin);
}

void TQnSinkPinList::Remove(TQnSinkPin* APin) {
  auto Section = FOwner->WriteSection();
  FList.Remove(APin);
}

void TQnFunctionSinkPinList::Add(TQnSinkPin* APin) {
  if (!APin) return;
  TQnSinkPinList::Add(APin);
  auto Section = FOwner->WriteSection();
  APin->AddFunctionDependant(FOwner);
  QnNoteReference(FOwner, APin);
}

void TQnFunctionSinkPinList::Remove(TQnSinkPin* APin) {
  TQnSinkPinList::Remove(APin);
  auto Section = FOwner->WriteSection();
  if (APin) APin->RemoveFunctionDependant(FOwner);
}

void TQnDataTypeSinkPinList::Add(TQnSinkPin* APin, bool) {
  if (!APin) return;
  TQnSinkPinList::Add(APin);
  auto Section = FOwner->WriteSection();
  APin->AddDataTypeDependant(FOwner);
  QnNoteReference(FOwner, APin);
}

void TQnDataTypeSinkPinList::Remove(TQnSinkPin* APin) {
  TQnSinkPinList::Remove(APin);
  auto Section = FOwner->WriteSection();
  if (APin) APin->RemoveDataTypeDependant(FOwner);
}
