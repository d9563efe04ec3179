#include "pins/links/internal/QnPinRegistry.h"

#include "pins/core/QnCriticalSection.h"

#include <atomic>
#include <thread>

TQnBasicPinList::~TQnBasicPinList() {
  if (!FOwnsObjects) return;
  while (!FItems.Empty())
    Delete(FItems.Count() - 1);
}

int TQnBasicPinList::Add(TQnBasicPin* APin) {
  const int Index = IndexOf(APin);
  return Index >= 0 ? Index : FItems.Add(APin);
}

int TQnBasicPinList::IndexOf(const TQnBasicPin* APin) const {
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I] == APin) return I;
  return -1;
}

void TQnBasicPinList::Delete(int Index) {
  // Out of the list before it is freed, so that its destruction does not find itself here.
  TQnBasicPin* Pin = FItems.Extract(Index);
  if (FOwnsObjects) Free(Pin);
}

void TQnBasicPinList::Extract(TQnBasicPin* APin) {
  const int Index = IndexOf(APin);
  if (Index >= 0) FItems.Delete(Index);
}

int TQnBasicPinList::Remove(TQnBasicPin* APin) {
  const int Index = IndexOf(APin);
  if (Index >= 0) Delete(Index);
  return Index;
}

namespace {
std::atomic<TQnCriticalSection*> GRegistrySection{nullptr};
std::atomic<TQnInternalPinList*> GPinRegistry{nullptr};
std::atomic<TQnBasicPinList*> GPlaceholderList{nullptr};
std::atomic<TQnStateLinkRegistry*> GDesignTimeLinks{nullptr};
std::atomic<TQnStateLinkRegistry*> GRunTimeLinks{nullptr};
} // namespace

TQnCriticalSection* QnRegistrySection() {
  return GRegistrySection.load(std::memory_order_acquire);
}

void CreateQnRegistrySection() {
  GRegistrySection.store(new TQnCriticalSection);
}

void FreeQnRegistrySection() {
  delete GRegistrySection.exchange(nullptr);
}

TQnInternalPinList* QnPinRegistry() {
  return GPinRegistry.load(std::memory_order_acquire);
}

void CreateQnPinRegistry() {
  GPinRegistry.store(New<TQnInternalPinList>(false));
}

void FreeQnPinRegistry() {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  Free(GPinRegistry.exchange(nullptr));
}

TQnBasicPinList* QnPlaceholderList() {
  return GPlaceholderList.load(std::memory_order_acquire);
}

void CreateQnPlaceholderList() {
  GPlaceholderList.store(New<TQnBasicPinList>(true));
}

// Unhooked before the placeholders go, so that none of them finds the list while it dies.
void FreeQnPlaceholderList() {
  Free(GPlaceholderList.exchange(nullptr));
}

TQnStateLinkRegistry* QnStateLinkRegistry(bool DesignTime) {
  return (DesignTime ? GDesignTimeLinks : GRunTimeLinks).load(std::memory_order_acquire);
}

void CreateQnStateLinkRegistries() {
  GDesignTimeLinks.store(new TQnStateLinkRegistry);
  GRunTimeLinks.store(new TQnStateLinkRegistry);
}

void FreeQnStateLinkRegistries() {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  delete GDesignTimeLinks.exchange(nullptr);
  delete GRunTimeLinks.exchange(nullptr);
}

void RegisterQnPin(TQnBasicPin* APin) {
  TQnCriticalSectionGuard Guard(QnRegistrySection());
  if (TQnInternalPinList* Registry = QnPinRegistry()) Registry->Add(APin);
}

void UnregisterQnPin(TQnBasicPin* APin) {
  for (;;) {
    {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      TQnInternalPinList* Registry = QnPinRegistry();
      if (!Registry) return;
      if (APin->FRegistryVisits == 0) {
        Registry->Remove(APin);
        return;
      }
    }
    // A walk on another thread is visiting the pin; it holds no section this thread needs.
    std::this_thread::yield();
  }
}

void ForEachListedPin(const TQnBasicPinList* List, bool (*Visit)(void* Context, TQnBasicPin* Pin),
                      void* Context) {
  if (!List) return;
  int Index = 0;
  for (;;) {
    TQnBasicPin* Pin;
    {
      TQnCriticalSectionGuard Guard(QnRegistrySection());
      if (Index >= List->Count()) return;
      Pin = (*List)[Index];
      ++Pin->FRegistryVisits;
    }
    struct TVisitEnd {
      const TQnBasicPinList* List;
      TQnBasicPin* Pin;
      int& Index;
      ~TVisitEnd() {
        TQnCriticalSectionGuard Guard(QnRegistrySection());
        --Pin->FRegistryVisits;
        // Pins before the visited one may have left the list meanwhile: it is found again at or
        // below its old place, and the walk goes on after it. When it left the list itself, what
        // followed it has moved up into its place.
        int At = std::min(Index, List->Count() - 1);
        while (At >= 0 && (*List)[At] != Pin)
          --At;
        Index = At >= 0 ? At + 1 : std::min(Index, List->Count());
      }
    } End{List, Pin, Index};
    if (!Visit(Context, Pin)) return;
  }
}
