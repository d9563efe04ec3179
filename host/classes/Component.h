// TComponent: an object with an owner and a name that frees the components it owns, and carries
// the designing, loading and destroying state flags.
#pragma once

#include "host/classes/Persistent.h"
#include "host/system/Lists.h"

#include <cstdint>
#include <string>
#include <string_view>

enum TComponentStateFlag : uint8_t {
  csLoading = 1 << 0,
  csReading = 1 << 1,
  csWriting = 1 << 2,
  csDestroying = 1 << 3,
  csDesigning = 1 << 4,
};

class TComponent : public TPersistent {
  QN_CLASS(TComponent)
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  // Sets the destroying flag before any destructor runs.
  void BeforeDestruction() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // Raises Exception when the owner already holds another component of that name.
  virtual void SetName(const std::string& NewName);

  int ComponentCount() const { return FComponents.Count(); }
  TComponent* Components(int Index) const { return FComponents[Index]; }
  TComponent* FindComponent(std::string_view AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();

  bool HasState(TComponentStateFlag Flag) const { return (FComponentState & Flag) != 0; }
  uint8_t ComponentState() const { return FComponentState; }
  bool IsDesigning() const { return HasState(csDesigning); }
  bool IsLoading() const { return HasState(csLoading); }
  bool IsDestroying() const { return HasState(csDestroying); }
  // The designing flag of this component and of every component it owns.
  void SetDesigning(bool Value);
  void SetLoading(bool Value) { SetState(csLoading, Value); }
  void SetReading(bool Value) { SetState(csReading, Value); }
  void Destroying() { SetState(csDestroying, true); }

  // Called by the reader once the whole form is read; clears the loading flag.
  virtual void Loaded();

private:
  void SetState(TComponentStateFlag Flag, bool Value) {
    FComponentState = Value ? (FComponentState | Flag) : (FComponentState & ~Flag);
  }

  TComponent* FOwner = nullptr;
  std::string FName;
  TList<TComponent*> FComponents;
  uint8_t FComponentState = 0;
};
