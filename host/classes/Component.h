// TComponent: an object with an owner and a name that frees the components it owns, and carries
// the designing, loading and destroying state flags.
#pragma once

#include "host/classes/Persistent.h"
#include "host/system/FlatIndex.h"
#include "host/system/Lists.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace QnHost {

// The state flags of a component (ComponentState), one bit each.
enum TComponentStateFlag : uint8_t {
  csLoading = 1 << 0,
  csReading = 1 << 1,
  csWriting = 1 << 2,
  csDestroying = 1 << 3,
  csDesigning = 1 << 4,
};

class TReader;
class TWriter;
class TComponent;

// Called with each component whose name has just changed, so that indexes of names built on
// components can follow; null (the default) for none. One hook for the process.
using TComponentRenamedHook = void (*)(TComponent* AComponent);
void SetComponentRenamedHook(TComponentRenamedHook AHook);

// What a library built on the host keeps for one component, attached to it (SetExtension) so
// that it is found from the component with no map; freed with the component.
class TComponentExtension {
public:
  virtual ~TComponentExtension() = default;
};

class TComponent : public TPersistent {
  QN_CLASS(TComponent)
public:
  // A component owned by AOwner (null for none), which frees it with itself.
  explicit TComponent(TComponent* AOwner);
  // Frees the owned components, last first, and leaves the owner.
  ~TComponent() override;

  // Sets the destroying flag before any destructor runs.
  void BeforeDestruction() override;

  // ---- Owner and name ----

  // The owner, or null.
  TComponent* Owner() const { return FOwner; }
  // The name; empty until set.
  const std::string& Name() const { return FName; }
  // Raises Exception when the owner already holds another component of that name.
  virtual void SetName(const std::string& NewName);

  // What a library built on the host attached to this component, or null. SetExtension frees
  // the extension attached before; the component frees the last one after its owned components.
  TComponentExtension* Extension() const { return FExtension; }
  void SetExtension(TComponentExtension* AExtension);

  // ---- Owned components ----

  // The number of owned components, and the one at Index (EListError out of bounds).
  int ComponentCount() const { return FComponents.Count(); }
  TComponent* Components(int Index) const { return FComponents[Index]; }
  // The owned component of that name, or null. Found through an index of the owned components'
  // names, so that a form of many components loads in time that grows linearly with its size.
  TComponent* FindComponent(std::string_view AName) const;
  // Makes this component AComponent's owner; raises Exception when this component already owns
  // another component of the same name.
  void InsertComponent(TComponent* AComponent);
  // Gives up the ownership of AComponent without freeing it; a component not owned is ignored.
  void RemoveComponent(TComponent* AComponent);
  // How many components this one has stopped owning, so that a count kept over its components
  // knows when their positions moved.
  uint32_t ComponentRemovals() const { return FComponentRemovals; }
  // Frees every owned component, last first.
  void DestroyComponents();

  // ---- State flags ----

  // Whether the flag is set, and every flag as a set.
  bool HasState(TComponentStateFlag Flag) const {
    return Flag == csDestroying ? IsDestroying() : (FComponentState & Flag) != 0;
  }
  // All the flags, as a set of TComponentStateFlag bits; csDestroying also when an owner is being
  // destroyed.
  uint8_t ComponentState() const {
    return IsDestroying() ? FComponentState | csDestroying : FComponentState;
  }
  // Whether the component is on a form being designed, being loaded, or being destroyed (it, or
  // an owner of it).
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  bool IsDestroying() const;
  // The designing flag of this component and of every component it owns.
  void SetDesigning(bool Value);
  void SetLoading(bool Value) { SetState(csLoading, Value); }
  void SetReading(bool Value) { SetState(csReading, Value); }
  // Marks this component, and so everything it owns, as being destroyed, before any of them goes.
  // The owned components are not visited: they answer the mark of their owner (a form of many
  // components would otherwise be walked once more, over memory long out of the caches), and one
  // that leaves its owner takes the mark with it.
  void Destroying();

  // Called by the reader once the whole form is read; clears the loading flag.
  virtual void Loaded();

  // Where a component without a position of its own sits on its form at design time. Stored as
  // the defined properties Left and Top, after the other properties, unless both are 0; controls
  // have published Left and Top instead, which the reader finds first.
  int DesignLeft() const { return FDesignLeft; }
  int DesignTop() const { return FDesignTop; }
  // Sets both.
  void SetDesignPosition(int Left, int Top) {
    FDesignLeft = Left;
    FDesignTop = Top;
  }
  void DefineProperties(TFiler* Filer) override;

private:
  void ReadDesignLeft(TReader* Reader);
  void ReadDesignTop(TReader* Reader);
  void WriteDesignLeft(TWriter* Writer);
  void WriteDesignTop(TWriter* Writer);
  void CheckNameFree(const std::string& AName) const;
  // Puts an owned component into the name index under its current name, and takes it out.
  void Index(TComponent* AComponent, const std::string& AName);
  void Unindex(TComponent* AComponent);
  void SetState(TComponentStateFlag Flag, bool Value) {
    FComponentState = Value ? (FComponentState | Flag) : (FComponentState & ~Flag);
  }

  TComponent* FOwner = nullptr;
  std::string FName;
  TList<TComponent*> FComponents;
  // The owned components that have a name, by the hash of their name (which each keeps itself);
  // made for the first, so that the many components that own none carry no index.
  std::unique_ptr<TFlatIndex<TComponent>> FNameIndex;
  TComponentExtension* FExtension = nullptr;
  uint8_t FComponentState = 0;
  // Set while DestroyComponents frees every owned component: the name index is empty then.
  bool FDestroyingComponents = false;
  uint32_t FComponentRemovals = 0;
  int FDesignLeft = 0;
  int FDesignTop = 0;
};
QN_DEFINE_CLASS(TComponent, TPersistent);

} // namespace QnHost
