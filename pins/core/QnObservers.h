// Pin observers: registered observers are told about every change of pins, pin lists
// and state links. Each sending function serves every observer in order, discards what an
// observer raises, and is a no-op before the unit start and after the unit end.
#pragma once

#include "host/system/Interfaces.h"
#include "host/system/Lists.h"

#include <atomic>
#include <mutex>

class TQnBasicPin;
class TQnPinObject;
class TQnPinList;
class TQnStateDispatcher;

struct IQnPinObserver : IInterface {
  static constexpr TGUID IID = MakeGUID("{80C8EE73-59D6-4FF2-BF35-21C003DA1DD8}");
  virtual void AfterCreatePin(TQnBasicPin* APin) = 0;
  virtual void BeforeDestroyPin(TQnBasicPin* APin, bool Flag) = 0;
  virtual void PinChanged(TQnBasicPin* APin) = 0;
  virtual void PinConnected(TQnBasicPin* APin, TQnPinObject* AOther) = 0;
  virtual void PinDisconnecting(TQnBasicPin* APin, TQnPinObject* AOther) = 0;
  virtual void AfterCreatePinList(TQnPinList* AList) = 0;
  virtual void BeforeDestroyPinList(TQnPinList* AList) = 0;
  virtual void PinListChanged(TQnPinList* AList) = 0;
  virtual void PinListItemAdded(TQnPinList* AList, TQnBasicPin* APin, int Index) = 0;
  virtual void PinListItemRemoving(TQnPinList* AList, TQnBasicPin* APin, int Index) = 0;
  virtual void PinListItemsSwapped(TQnPinList* AList, TQnBasicPin* APin1, int Index1, int Index2,
                                   TQnBasicPin* APin2) = 0;
  virtual void AfterCreateDispatcher(TQnStateDispatcher* ADispatcher) = 0;
  virtual void BeforeDestroyDispatcher(TQnStateDispatcher* ADispatcher, bool Flag) = 0;
  virtual void DispatcherChanged(TQnStateDispatcher* ADispatcher) = 0;
};

// The process-wide observer list (made by the unit start): safe for adding, removing and reading
// by index from any thread. Get raises EListError for an index past the end.
class TQnPinObserverList {
public:
  void Add(IQnPinObserver* AObserver);
  void Remove(IQnPinObserver* AObserver);
  int Count() const { return FCount.load(std::memory_order_acquire); }
  TIntfRef<IQnPinObserver> Get(int Index) const;

private:
  mutable std::mutex FSection;
  TList<TIntfRef<IQnPinObserver>> FItems;
  std::atomic<int> FCount{0}; // mirrors FItems.Count(), so that an empty list costs no section
};

// The observer list: made by the framework's start, freed by its end, null outside that span
// (events sent then reach nobody).
void CreateQnPinObserverList();
void FreeQnPinObserverList();
TQnPinObserverList* QnPinObserverList();

// No-ops before the unit start and after the unit end.
void RegisterPinObserver(IQnPinObserver* AObserver);
void UnregisterPinObserver(IQnPinObserver* AObserver);

// The sending functions, one per event. They take no pin, list or dispatcher lock themselves.
namespace QnObservers {
void AfterCreatePin(TQnBasicPin* APin);
void BeforeDestroyPin(TQnBasicPin* APin, bool Flag);
void PinChanged(TQnBasicPin* APin);
void PinConnected(TQnBasicPin* APin, TQnPinObject* AOther);
void PinDisconnecting(TQnBasicPin* APin, TQnPinObject* AOther);
void AfterCreatePinList(TQnPinList* AList);
void BeforeDestroyPinList(TQnPinList* AList);
void PinListChanged(TQnPinList* AList);
void PinListItemAdded(TQnPinList* AList, TQnBasicPin* APin, int Index);
void PinListItemRemoving(TQnPinList* AList, TQnBasicPin* APin, int Index);
void PinListItemsSwapped(TQnPinList* AList, TQnBasicPin* APin1, int Index1, int Index2,
                         TQnBasicPin* APin2);
void AfterCreateDispatcher(TQnStateDispatcher* ADispatcher);
void BeforeDestroyDispatcher(TQnStateDispatcher* ADispatcher, bool Flag);
void DispatcherChanged(TQnStateDispatcher* ADispatcher);
} // namespace QnObservers
