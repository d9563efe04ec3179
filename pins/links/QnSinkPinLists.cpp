#include "pins/links/QnSinkPinLists.h"

#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"

#include <algorithm>

PQnPinEntry TQnSinkPinEntryList::Add() {
  FItems.Add(std::make_unique<TQnPinEntry>());
  return FItems.Last().get();
}

void TQnSinkPinEntryList::Remove(PQnPinEntry Item) {
  if (!Item) return;
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I].get() == Item) return FItems.Delete(I);
}

void TQnSinkPinEntryList::CopyFromList(const TQnSinkPinEntryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    FItems.Add(std::make_unique<TQnPinEntry>(*AList[I]));
}

PQnPinEntry TQnSinkPinEntryList::GetItemByPin(const TQnBasicPin* APin) const {
  const int Index = IndexOfPin(APin);
  return Index >= 0 ? FItems[Index].get() : nullptr;
}

int TQnSinkPinEntryList::IndexOfPin(const TQnBasicPin* APin) const {
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I]->RealPin == APin) return I;
  return -1;
}

void TQnSinkPinEntryList::SortByModificationLevel() {
  // Insertion sort: stable, no allocation, and linear on the nearly sorted lists that one
  // delivery leaves behind.
  for (int I = 1; I < FItems.Count(); ++I)
    for (int J = I; J > 0 && FItems[J - 1]->ModificationLevel > FItems[J]->ModificationLevel; --J)
      FItems.Exchange(J - 1, J);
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
}

void TQnDataTypeSinkPinList::Remove(TQnSinkPin* APin) {
  TQnSinkPinList::Remove(APin);
  auto Section = FOwner->WriteSection();
  if (APin) APin->RemoveDataTypeDependant(FOwner);
}
