// TQnStateDispatcher: a named state link, a group of pins that share one state. A value sent by
// one member reaches every other member, and a pin that joins is brought to the link's value. A
// link has no owner: it lives as long as it has members, registered under its name in the
// registry of its mode (design time or run time), where forms being loaded find it again.
#pragma once

#include "pins/core/QnObject.h"
#include "pins/links/QnFormatConverter.h"

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "host/system/Lists.h"

#include <string>

class TQnBasicPin;

// One member of a link. No pin is owned.
struct TQnDispatcherPinStorage {
  // The pin that receives what the link sends to the member: the member itself, or the input
  // pin of the converter made for it.
  TQnBasicPin* DConnectionPin;
  TQnBasicPin* RealPin; // the member
  // The member after which this one wants to be notified, or null.
  TQnBasicPin* AfterPin;
};

// The members of a link in link order; records are held by value, so that they go with their
// entries.
using TQnDispatcherPinStorageList = QnHost::TList<TQnDispatcherPinStorage>;

class TQnStateDispatcher : public TQnPinObject {
  QN_CLASS(TQnStateDispatcher)
  // Members read the converters when they choose a data type, and add one when they take in a
  // sink that needs it.
  friend class TQnBasicPin;
  friend class TQnPin;

public:
  // A new link with the first free name of the form OwnerForm, in the registry of its mode.
  explicit TQnStateDispatcher(QnHost::TComponent* OwnerForm);
  // A new link of that name in the design-time or the run-time registry.
  TQnStateDispatcher(const std::string& Name, bool DesignTime);
  // Leaves both registries and frees the converters the link made.
  ~TQnStateDispatcher() override;
  // Tells the observers that the link goes.
  void BeforeDestruction() override;

  // ---- Finding links by name ----

  // The link of that name in the registry of DesignTime, or null.
  static TQnStateDispatcher* GetByName(const std::string& Name, bool DesignTime);
  // The link of that name in the registry of DesignTime; when there is none, a new one made by
  // APin.CreateNamedStateDispatcher.
  static TQnStateDispatcher* GetByNameCreate(TQnBasicPin* APin, const std::string& Name,
                                             bool DesignTime);
  // Makes APin a member of the link of that name, found or made in the same step as the pin
  // joins, so that the link cannot go in between; answers the link.
  static TQnStateDispatcher* JoinByName(TQnBasicPin* APin, const std::string& Name,
                                        bool DesignTime);
  // The first name OwnerForm.Name + "Link" + N (N = 1, 2, ...) that no link of the form's mode
  // bears.
  static std::string GetUniqueName(QnHost::TComponent* OwnerForm);
  // Whether no link of the registry of DesignTime bears the name.
  static bool IsUniqueName(const std::string& Name, bool DesignTime);
  // The link's name.
  std::string Name() const;
  // No uniqueness test: a link may be renamed to a name another link bears.
  void SetName(const std::string& Value);

  // ---- Members ----

  // The number of members.
  virtual int GetPinCount();
  // The same as GetPinCount.
  int PinCount() { return GetPinCount(); }
  // The member pin at a position; EListError out of bounds.
  virtual TQnBasicPin* GetPin(int Index);
  // The pin that receives for the member at a position: the member, or a converter's input pin.
  virtual TQnBasicPin* GetConnectionPin(int Index);
  // The after-pin of the member at a position, or null.
  virtual TQnBasicPin* GetAfterPin(int Index);
  // The after-pin recorded for the member APin, or null.
  TQnBasicPin* GetAfterPinOf(TQnBasicPin* APin);
  // Whether APin is a member.
  bool IsConnectedTo(TQnBasicPin* APin);
  // Whether the members lie on more than one form.
  bool IsCrosForm();
  // Whether a member lies on the form OwnerComponent.
  bool ConnectedToForm(QnHost::TComponent* OwnerComponent);
  // Whether OtherPin can be placed after NotifyAfterPin in this link: the chain of after-pins
  // from NotifyAfterPin, which must be a member, does not reach OtherPin.
  bool CanConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin, bool UseConverters);
  // Makes every member leave; the link frees itself with its last member.
  void DisconnectAll();

  // ---- Framework internals: the bookkeeping of a save under way ----

  // The forms that have written the link during a save under way, and how many members have.
  void ClearSavedForms();
  void MarkFormSaved(QnHost::TComponent* AForm);
  bool IsFormSaved(QnHost::TComponent* AForm);
  int CountSaved();

  // ---- Framework internals: how pins join, leave and are served ----

  // AddPinAfter with no after-pin.
  virtual void AddPin(TQnBasicPin* AConnectionPin, TQnBasicPin* ARealPin);
  // Appends a member unless AConnectionPin is a member already. The caller sets the pins' link.
  virtual void AddPinAfter(TQnBasicPin* AConnectionPin, TQnBasicPin* ARealPin,
                           TQnBasicPin* NotifyAfterPin);
  // Removes the member; a link left with one member releases it, and one left empty frees itself.
  virtual void RemovePin(TQnBasicPin* APin);
  // Brings the joining member APin and the link to one value.
  void SendStateTo(TQnBasicPin* APin);
  // Holds a converter made for a member from now on (a link read from a form).
  void AdoptFormatConverter(TQnFormatConverter* AConverter);
  // Clears every after-pin that names APin.
  void PinDestroying(TQnBasicPin* APin) override;
  // Makes the member named AfterPinName (with or without its root form) the after-pin of APin.
  void SetAfterPinByName(TQnBasicPin* APin, const std::string& AfterPinName) override;
  // The full name of the after-pin recorded for the member APin; empty when there is none.
  std::string GetAfterPinDisplayName(TQnPin* APin) override;

private:
  // The record whose RealPin is APin, or null; under the caller's section.
  TQnDispatcherPinStorage* FindRecord(TQnBasicPin* APin);
  // Unhooks both pins of the record at Index from the link and deletes it; the two pins (the
  // second null when it is the first) are written to AReleased[0] and [1].
  void ReleaseRecord(int Index, TQnBasicPin** AReleased);
  // Waits until no other thread is inside a call from ASender (anyone when null) into AReceiver
  // (any when null), with this thread's hold on the locks of the released pins given up.
  static void WaitForCalls(const void* ASender, TQnBasicPin* AReceiver,
                           TQnBasicPin* const (&AReleased)[4]);
  // Leaves both registries.
  void Unregister();
  // Clears every after-pin that names APin; under the caller's write section.
  void DropAfterPin(TQnBasicPin* APin);

  std::string FName; // guarded by the registry section, which look-ups by name hold
  // The members, the converters and the save bookkeeping: guarded by Lock().
  TQnDispatcherPinStorageList FPins;
  // The converters this link made for its members; owning.
  TQnFormatConverterList FFormatConverters;
  QnHost::TList<QnHost::TComponent*> FSavedForms;
  int FCountSaved = 0;
};

// The published properties of a state link.
inline const QnHost::TPropInfo TQnStateDispatcherProps[] = {
    QnHost::Property<&TQnStateDispatcher::Name, &TQnStateDispatcher::SetName>("Name"),
};
QN_DEFINE_CLASS_PROPS(TQnStateDispatcher, TQnPinObject, TQnStateDispatcherProps);
