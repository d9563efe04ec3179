// TQnPinList: an ordered list of pins that one component publishes as one property, so that it
// can offer a variable number of pins of one kind. Each position may carry a display name; the
// list either owns its pins or only lists them. Placeholder entries that stand for pins not yet
// made while a form is read are counted apart from Count.
#pragma once

#include "pins/core/QnObject.h"
#include "pins/links/QnPinCollection.h"

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "host/system/Lists.h"

#include <string>

class TQnBasicPin;
class TQnPin;
enum TQnPinType : uint8_t;

class TQnPinList : public TQnObject, public TQnPinCollection {
  QN_CLASS(TQnPinList)
public:
  // A list of AOwner's; IsPinsOwner: the list destroys the pins it holds.
  TQnPinList(QnHost::TComponent* AOwner, bool IsPinsOwner);
  // The same, with the sections naming the owner's lock as their secondary lock.
  TQnPinList(QnHost::TComponent* AOwner, IQnLock* AOwnerLock, bool IsPinsOwner);
  // Clears the list (an owning list destroys its pins).
  ~TQnPinList() override;
  // Tells the observers about the list.
  void AfterConstruction() override;
  // Tells the observers that the list goes.
  void BeforeDestruction() override;

  // ---- Entries ----

  // Appends the pin, under the default name of its position.
  void Add(TQnBasicPin* Item);
  // Appends the pin under Name; when the list holds placeholder entries, the pin takes the place
  // (and the links) of the first one instead.
  void AddNamed(TQnBasicPin* Item, const std::string& Name);
  // Puts the pin at a raw position (0..Count), moving the later ones; EListError beyond.
  void Insert(int Index, TQnBasicPin* Item);
  // Insert under Name.
  void InsertNamed(int Index, TQnBasicPin* Item, const std::string& Name);
  // Removes the entry at a raw position; an owning list destroys its pin. EListError out of bounds.
  void Delete(int Index);
  // Removes every entry holding the pin; an owning list destroys it once.
  void Remove(TQnBasicPin* Item);
  // Exchanges two entries; EListError out of bounds.
  void Swap(int Index1, int Index2);
  // Removes every entry; an owning list destroys every real pin, never a placeholder.
  void Clear();
  // Names the first position of the pin; nothing when the pin is not in the list.
  void SetPinName(TQnPin* Pin, const std::string& Name);
  // Stores a name for a position; the default name of the position is stored as no name.
  void SetPinNameAt(int Index, const std::string& Name);
  // Writing the published Count; a plain list has no way to make pins and ignores it.
  virtual void SetCount(int) {}
  // Whether the list destroys the pins it holds.
  bool PinsOwner();
  void SetPinsOwner(bool Value);

  // ---- Queries ----

  // The number of pins, placeholders not counted.
  int Count() override;
  // The pin at a raw position; EListError out of bounds.
  TQnBasicPin* GetPin(int Index) override;
  // The stored name of a position, or "Pin [" Index "]" when none is stored.
  std::string GetPinName(int Index) override;
  // The first raw position holding the pin, or -1.
  int IndexOf(TQnBasicPin* Item) override;
  // The property path of the list inside its owner ("InputPins"); empty without owner.
  std::string Name();
  // The component that publishes the list.
  QnHost::TComponent* Owner() const { return FOwner; }
  // The root (form) of that component, or null.
  QnHost::TComponent* GetRoot();
  // Set to -1 whenever the list is cleared or a stored name changes, for tools that show it.
  int LastIndicatedCount = 0;

  // ---- Persistence ----

  // "Form", "Pins" and "PinsOwner", after the published Count.
  void DefineProperties(QnHost::TFiler* Filer) override;
  // The most positions a stored form may give a list, through its Count or its "Pins".
  static constexpr int MaxStoredPositions = 1024;
  // The published Count's setter: SetCount, after raising an Exception for a Count above
  // MaxStoredPositions (the reader reports it with its line and column).
  void SetStoredCount(int Value);
  // "Pins": one entry per position, read by linking the pin at each position by name (a
  // placeholder stands in for a position past the list's entries).
  virtual void ReadPins(QnHost::TReader* Reader);
  virtual void WritePins(QnHost::TWriter* Writer);
  // Whether a pin of the list has links to store.
  virtual bool HasPinsToStore();
  // "Form": the name of the root under which the list's links were stored.
  void ReadForm(QnHost::TReader* Reader);
  void WriteForm(QnHost::TWriter* Writer);
  // "PinsOwner" is no longer written; a stored one is read and ignored.
  void ReadPinsOwner(QnHost::TReader* Reader);

  // ---- Framework internals: placeholders and the links read from a form ----

  // Drops the placeholder entries among the first Count positions once the owner is running.
  void DropUnloadedPins();
  // Puts the list root's current name in place of the stored root form name at the start of Name.
  void AdjustLoadedName(std::string& Name);
  // The pin at a raw position, once it has taken over the placeholders left under its names; a
  // position past the entries is reached by appending placeholders of kind PinType.
  TQnBasicPin* PinAt(int Index, TQnPinType PinType);
  // Links the pin at Index (as PinAt finds it) to the pin named, or to a placeholder of kind
  // OtherType made for it; with AfterName, to be served after that pin.
  void LinkPinByName(int Index, TQnPinType PinType, const std::string& DisplayName,
                     const std::string& IdentName, TQnPinType OtherType,
                     const std::string& AfterName = {});

protected:
  IQnLock* SectionSlaveLock() const override { return FOwnerLock.Get(); }

private:
  struct TQnPinListEntry {
    std::string Name; // empty when the position has no name of its own
    TQnBasicPin* Pin;
  };

  // The name a position has when none is stored.
  static std::string DefaultPinName(int Index);
  // Runs the placeholder clean-up once, unless it is running already.
  void DropUnloadedPinsOnce();
  // Counts Item among the placeholder entries when it is one; whether it is.
  bool CountPlaceholder(TQnBasicPin* Item);
  // Makes the new entry at a raw position known: ownership marks and the observers.
  void EntryAdded(TQnBasicPin* Item);
  // The pins from that position on have new names (positions shifted, an entry changed).
  void NamesChangedFrom(int Index);
  // Removes one entry; DestroyPin: an owning list destroys the pin.
  void RemoveEntry(int Index, bool DestroyPin);

  QnHost::TComponent* FOwner;
  QnHost::TIntfRef<IQnLock> FOwnerLock;
  // The entries and what goes with them, all guarded by Lock().
  QnHost::TList<TQnPinListEntry> FPinsList;
  bool FPinsOwner;
  int FUnloadedCount = 0; // placeholder entries in FPinsList
  std::string FLoadFormName;
  bool FInUnload = false; // set while placeholders are dropped or an owning list frees its pins
};

// The published properties of a pin list: its Count.
inline const QnHost::TPropInfo TQnPinListProps[] = {
    QnHost::Property<&TQnPinList::Count, &TQnPinList::SetStoredCount>("Count"),
};
QN_DEFINE_CLASS_PROPS(TQnPinList, TQnObject, TQnPinListProps);
