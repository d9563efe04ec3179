// The process-wide list of pin observers and the functions through which the framework sends each
// observer event.
#pragma once

#include "pins/core/QnObservers.h"

#include "host/system/Lists.h"

#include <atomic>
#include <mutex>

// Safe for adding, removing and reading by index from any thread. Get raises EListError for an
// index past the end.
class TQnPinObserverList {
public:
  void Add(IQnPinObserver* AObserver);
  void Remove(IQnPinObserver* AObserver);
  int Count() const { return FCount.load(std::memory_order_acquire); }
  QnHost::TIntfRef<IQnPinObserver> Get(int Index) const;

private:
  mutable std::mutex FSection;
  QnHost::TList<QnHost::TIntfRef<IQnPinObserver>> FItems; // guarded by FSection
  std::atomic<int> FCount{0}; // mirrors FItems.Count(), so that an empty list costs no section
};

// The observer list: made by the framework's start, freed by its end, null outside that span
// (events sent then reach nobody).
void CreateQnPinObserverList();
void FreeQnPinObserverList();
TQnPinObserverList* QnPinObserverList();

// The sending functions, one per event: each serves every observer in order and discards what an
// observer raises. They take no pin, list or dispatcher lock themselves.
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
