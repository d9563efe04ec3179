#include "host/classes/Component.h"

QN_DEFINE_CLASS(TComponent, TPersistent);

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  Destroying();
  // Owned components go while this object is still whole, so that what they ask of their owner
  // during their own destruction (its class, its properties) is answered by the real class.
  DestroyComponents();
  TPersistent::BeforeDestruction();
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  if (FOwner && !NewName.empty()) {
    TComponent* Other = FOwner->FindComponent(NewName);
    if (Other && Other != this)
      throw Exception("A component named " + NewName + " already exists");
  }
  FName = NewName;
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (C->FName == AName) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.Add(AComponent);
  AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (FComponents.Remove(AComponent) >= 0) AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // Last first, each taken out of the list before it is freed, so that a component freed while
  // another one dies never finds a dangling entry.
  while (!FComponents.Empty()) {
    TComponent* Last = FComponents.Last();
    RemoveComponent(Last);
    Free(Last);
  }
}

void TComponent::SetDesigning(bool Value) {
  SetState(csDesigning, Value);
  for (TComponent* C : FComponents)
    C->SetDesigning(Value);
}

void TComponent::Loaded() { SetLoading(false); }
