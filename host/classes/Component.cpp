#include "host/classes/Component.h"

#include "host/classes/Filer.h"

#include <atomic>

namespace QnHost {

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
  delete FExtension;
}

void TComponent::SetExtension(TComponentExtension* AExtension) {
  if (AExtension == FExtension) return;
  delete FExtension;
  FExtension = AExtension;
}

void TComponent::BeforeDestruction() {
  Destroying();
  // Owned components go while this object is still whole, so that what they ask of their owner
  // during their own destruction (its class, its properties) is answered by the real class.
  DestroyComponents();
  TPersistent::BeforeDestruction();
}

namespace {
std::atomic<TComponentRenamedHook> GRenamedHook{nullptr};
} // namespace

void SetComponentRenamedHook(TComponentRenamedHook AHook) {
  GRenamedHook.store(AHook, std::memory_order_release);
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  if (FOwner) {
    FOwner->CheckNameFree(NewName);
    FOwner->Unindex(this);
    FOwner->Index(this, NewName);
  }
  FName = NewName;
  if (TComponentRenamedHook Hook = GRenamedHook.load(std::memory_order_acquire)) Hook(this);
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  if (FDestroyingComponents) {
    for (TComponent* C : FComponents)
      if (C->FName == AName) return C;
    return nullptr;
  }
  if (!FNameIndex) return nullptr;
  return FNameIndex->FindIf(FlatIndexKey(AName),
                            [AName](TComponent* C) { return C->FName == AName; });
}

void TComponent::CheckNameFree(const std::string& AName) const {
  if (!AName.empty() && FindComponent(AName))
    throw Exception("A component named " + AName + " already exists");
}

void TComponent::Index(TComponent* AComponent, const std::string& AName) {
  if (FDestroyingComponents || AName.empty()) return;
  if (!FNameIndex) FNameIndex = std::make_unique<TFlatIndex<TComponent>>();
  FNameIndex->Add(FlatIndexKey(AName), AComponent);
}

void TComponent::Unindex(TComponent* AComponent) {
  if (FDestroyingComponents || !FNameIndex || AComponent->FName.empty()) return;
  FNameIndex->Remove(FlatIndexKey(AComponent->FName), AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner != this) CheckNameFree(AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.Add(AComponent);
  Index(AComponent, AComponent->FName);
  AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // Components are freed last first, so the last entry is the one to try before searching.
  bool IsLast = !FComponents.Empty() && FComponents.Last() == AComponent;
  int Index = IsLast ? FComponents.Count() - 1 : FComponents.IndexOf(AComponent);
  if (Index < 0) return;
  FComponents.Delete(Index);
  ++FComponentRemovals;
  Unindex(AComponent);
  // One that leaves an owner being destroyed stays marked as it was while owned.
  if (IsDestroying()) AComponent->SetState(csDestroying, true);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  if (FComponents.Empty()) return;
  // Every owned component goes, so the name index goes at once rather than name by name (a form
  // of many components would touch it at random for each); meanwhile the ones left are searched.
  const bool Outermost = !FDestroyingComponents;
  if (Outermost) {
    FNameIndex.reset();
    FDestroyingComponents = true;
  }
  // Last first, each taken out of the list before it is freed, so that a component freed while
  // another one dies never finds a dangling entry.
  while (!FComponents.Empty()) {
    TComponent* Last = FComponents.Last();
    RemoveComponent(Last);
    Free(Last);
  }
  if (Outermost) FDestroyingComponents = false;
}

void TComponent::Destroying() {
  SetState(csDestroying, true);
}

bool TComponent::IsDestroying() const {
  for (const TComponent* C = this; C; C = C->FOwner)
    if (C->FComponentState & csDestroying) return true;
  return false;
}

void TComponent::SetDesigning(bool Value) {
  SetState(csDesigning, Value);
  for (TComponent* C : FComponents)
    C->SetDesigning(Value);
}

void TComponent::Loaded() {
  SetLoading(false);
}

} // namespace QnHost
