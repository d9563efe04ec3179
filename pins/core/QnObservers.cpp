/*
 * Keeps one process-wide list of pin observers and passes each framework event to the observers in
 * it. The list exists between CreateQnPinObserverList and FreeQnPinObserverList; outside that span
 * registering and sending find null and do nothing. Each function in QnObservers wraps its event
 * in a lambda for Send, which fetches the observers one by one by index. The list's lock is held
 * for each fetch but not for the call, so an observer may register or unregister from inside an
 * event.
 */
#include "pins/core/internal/QnObserverList.h"

using namespace QnHost;

namespace {
// Atomic so that a late sender on another thread sees either the list or null.
std::atomic<TQnPinObserverList*> GPinObserverList{nullptr};
} // namespace

void CreateQnPinObserverList() {
  GPinObserverList.store(new TQnPinObserverList);
}

void FreeQnPinObserverList() {
  // The pointer becomes null before the list is deleted, so an observer that unregisters while the
  // list lets it go finds no list. Deleting null, when none was made, does nothing.
  delete GPinObserverList.exchange(nullptr);
}

TQnPinObserverList* QnPinObserverList() {
  return GPinObserverList.load(std::memory_order_acquire);
}

void TQnPinObserverList::Add(IQnPinObserver* AObserver) {
  std::lock_guard Guard(FSection);
  FItems.Add(TIntfRef<IQnPinObserver>(AObserver));
  // Stored under the lock after the item is in, so the published count does not run ahead of the
  // list.
  FCount.store(FItems.Count(), std::memory_order_release);
}

void TQnPinObserverList::Remove(IQnPinObserver* AObserver) {
  std::lock_guard Guard(FSection);
  FItems.Remove(TIntfRef<IQnPinObserver>(AObserver));
  FCount.store(FItems.Count(), std::memory_order_release);
}

TIntfRef<IQnPinObserver> TQnPinObserverList::Get(int Index) const {
  // The counted reference is made under the lock, so an observer unregistered right after still
  // lives until the caller lets it go.
  std::lock_guard Guard(FSection);
  return FItems[Index];
}

void RegisterPinObserver(IQnPinObserver* AObserver) {
  // Null is kept out here because Send calls through each item without a test.
  if (TQnPinObserverList* List = QnPinObserverList(); List && AObserver) List->Add(AObserver);
}

void UnregisterPinObserver(IQnPinObserver* AObserver) {
  if (TQnPinObserverList* List = QnPinObserverList()) List->Remove(AObserver);
}

namespace {
// Takes the count once, then serves each index below it; what reading or calling one observer
// raises (an observer removed meanwhile reads past the end) is discarded.
template <class TCall> void Send(TCall Call) {
  TQnPinObserverList* List = QnPinObserverList();
  if (!List) return;
  // With 2 observers at the start, a third one added during the sending sits at index 2 and is not
  // reached for this event.
  int Count = List->Count();
  for (int I = 0; I < Count; ++I) {
    // The try is inside the loop, so a failure costs one observer its turn and not those after it.
    try {
      TIntfRef<IQnPinObserver> Observer = List->Get(I);
      Call(Observer.Get());
    } catch (...) {
    }
  }
}
} // namespace

namespace QnObservers {
void AfterCreatePin(TQnBasicPin* APin) {
  // Capturing by reference is enough here and below, since Send makes its calls before it returns
  // and keeps no lambda.
  Send([&](IQnPinObserver* O) { O->AfterCreatePin(APin); });
}
void BeforeDestroyPin(TQnBasicPin* APin, bool Flag) {
  Send([&](IQnPinObserver* O) { O->BeforeDestroyPin(APin, Flag); });
}
void PinChanged(TQnBasicPin* APin) {
  Send([&](IQnPinObserver* O) { O->PinChanged(APin); });
}
void PinConnected(TQnBasicPin* APin, TQnPinObject* AOther) {
  Send([&](IQnPinObserver* O) { O->PinConnected(APin, AOther); });
}
void PinDisconnecting(TQnBasicPin* APin, TQnPinObject* AOther) {
  Send([&](IQnPinObserver* O) { O->PinDisconnecting(APin, AOther); });
}
void AfterCreatePinList(TQnPinList* AList) {
  Send([&](IQnPinObserver* O) { O->AfterCreatePinList(AList); });
}
void BeforeDestroyPinList(TQnPinList* AList) {
  Send([&](IQnPinObserver* O) { O->BeforeDestroyPinList(AList); });
}
void PinListChanged(TQnPinList* AList) {
  Send([&](IQnPinObserver* O) { O->PinListChanged(AList); });
}
void PinListItemAdded(TQnPinList* AList, TQnBasicPin* APin, int Index) {
  Send([&](IQnPinObserver* O) { O->PinListItemAdded(AList, APin, Index); });
}
void PinListItemRemoving(TQnPinList* AList, TQnBasicPin* APin, int Index) {
  Send([&](IQnPinObserver* O) { O->PinListItemRemoving(AList, APin, Index); });
}
// The two indexes stand side by side with the same type, so exchanging them by mistake would still
// compile.
void PinListItemsSwapped(TQnPinList* AList, TQnBasicPin* APin1, int Index1, int Index2,
                         TQnBasicPin* APin2) {
  Send([&](IQnPinObserver* O) { O->PinListItemsSwapped(AList, APin1, Index1, Index2, APin2); });
}
void AfterCreateDispatcher(TQnStateDispatcher* ADispatcher) {
  Send([&](IQnPinObserver* O) { O->AfterCreateDispatcher(ADispatcher); });
}
void BeforeDestroyDispatcher(TQnStateDispatcher* ADispatcher, bool Flag) {
  Send([&](IQnPinObserver* O) { O->BeforeDestroyDispatcher(ADispatcher, Flag); });
}
void DispatcherChanged(TQnStateDispatcher* ADispatcher) {
  Send([&](IQnPinObserver* O) { O->DispatcherChanged(ADispatcher); });
}
} // namespace QnObservers
