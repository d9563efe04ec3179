// Pin observers: an application registers an IQnPinObserver to be told about every change of
// pins, pin lists and state links (for a connection editor, a trace, a test). Events come on the
// thread that made the change, often while the sender holds its own write section, so an observer
// must not wait for another thread that needs that pin. What an observer raises is discarded and
// the next observer is served.
#pragma once

#include "host/system/Interfaces.h"

class TQnBasicPin;
class TQnPinObject;
class TQnPinList;
class TQnStateDispatcher;

// Told of every change of pins, pin lists and state links while registered.
struct IQnPinObserver : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{80C8EE73-59D6-4FF2-BF35-21C003DA1DD8}");
  // APin was made (sent with its write section held).
  virtual void AfterCreatePin(TQnBasicPin* APin) = 0;
  // APin dropped its links and is about to go; Flag: it is designing and its root is going too.
  virtual void BeforeDestroyPin(TQnBasicPin* APin, bool Flag) = 0;
  // APin's links changed, or its pin list added, removed or renamed it.
  virtual void PinChanged(TQnBasicPin* APin) = 0;
  // APin joined a state link (AOther: the link) or a sink linked a source (AOther: the source).
  virtual void PinConnected(TQnBasicPin* APin, TQnPinObject* AOther) = 0;
  // APin is about to drop its link with AOther (a state link, a sink or a source; null for none).
  virtual void PinDisconnecting(TQnBasicPin* APin, TQnPinObject* AOther) = 0;
  // AList was made.
  virtual void AfterCreatePinList(TQnPinList* AList) = 0;
  // AList is about to go.
  virtual void BeforeDestroyPinList(TQnPinList* AList) = 0;
  // AList's items were cleared, added, inserted, deleted, removed or swapped.
  virtual void PinListChanged(TQnPinList* AList) = 0;
  // APin was added to AList at Index.
  virtual void PinListItemAdded(TQnPinList* AList, TQnBasicPin* APin, int Index) = 0;
  // APin, at Index, is about to leave AList.
  virtual void PinListItemRemoving(TQnPinList* AList, TQnBasicPin* APin, int Index) = 0;
  // The items at Index1 (APin1) and Index2 (APin2) are about to change places.
  virtual void PinListItemsSwapped(TQnPinList* AList, TQnBasicPin* APin1, int Index1, int Index2,
                                   TQnBasicPin* APin2) = 0;
  // A state link was made for two pins joined by state, after both joined it.
  virtual void AfterCreateDispatcher(TQnStateDispatcher* ADispatcher) = 0;
  // A state link is about to go; Flag is false.
  virtual void BeforeDestroyDispatcher(TQnStateDispatcher* ADispatcher, bool Flag) = 0;
  // A member joined or left the state link.
  virtual void DispatcherChanged(TQnStateDispatcher* ADispatcher) = 0;
};

// Adds an observer (a counted reference is kept) or removes it; null and calls before the
// framework's start or after its end do nothing.
void RegisterPinObserver(IQnPinObserver* AObserver);
void UnregisterPinObserver(IQnPinObserver* AObserver);
