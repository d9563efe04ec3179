// The process-wide registries under the registry section: the pin registry (every live pin, in
// creation order), the placeholder list and the two state link registries; and the ordered pin
// lists they are made of. The registry section is only ever held for a short list operation: a
// walk over the pin registry visits each pin without it, so that no thread waits for a pin's
// section while it holds the registry section.
#pragma once

#include "pins/links/QnBasicPin.h"

#include "host/system/Lists.h"
#include "host/system/Object.h"

#include <string>
#include <type_traits>
#include <utility>

class TQnStateDispatcher;

// An ordered list of pins, owning or not; an owning list frees the pins it deletes or removes,
// and those it holds when it is freed.
class TQnBasicPinList : public TObject {
  QN_CLASS(TQnBasicPinList)
public:
  explicit TQnBasicPinList(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
  ~TQnBasicPinList() override;

  int Count() const { return FItems.Count(); }
  TQnBasicPin* operator[](int Index) const { return FItems[Index]; }
  bool OwnsObjects() const { return FOwnsObjects; }

  // The pin's position; a pin already in the list is not added again.
  int Add(TQnBasicPin* APin);
  int IndexOf(const TQnBasicPin* APin) const;
  void Delete(int Index);
  // Deletes the first occurrence; the position it had, or -1.
  int Remove(TQnBasicPin* APin);
  // Takes the first occurrence out without freeing it, also from an owning list.
  void Extract(TQnBasicPin* APin);

  // The first pin, in list order, whose ident name or display name matches APinName, within the
  // root ARoot (null: any root); null when none does.
  TQnBasicPin* GetByIdentName(TComponent* ARoot, const std::string& APinName) const;
  TQnBasicPin* GetByDisplayName(TComponent* ARoot, const std::string& APinName) const;

private:
  TList<TQnBasicPin*> FItems;
  bool FOwnsObjects;
};
QN_DEFINE_CLASS(TQnBasicPinList, TObject);

// The class of the pin registry.
class TQnInternalPinList : public TQnBasicPinList {
  QN_CLASS(TQnInternalPinList)
public:
  using TQnBasicPinList::TQnBasicPinList;

  // The pin of that ident name (else of that display name), or a new placeholder for it; null
  // for an empty ident name.
  TQnBasicPin* GetByNameCreate(TComponent* ARoot, TQnPinType AType,
                               const std::string& APinIdentName, const std::string& APinDisplayName,
                               const std::string& ACreatedFrom);
};
QN_DEFINE_CLASS(TQnInternalPinList, TQnBasicPinList);

class TQnCriticalSection;

// Each is made by the framework's start and freed by its end, and is null outside that span.
// The registry section serialises the pin registry, the state link registries and the
// placeholder list; it is made first and freed last.
TQnCriticalSection* QnRegistrySection();
void CreateQnRegistrySection();
void FreeQnRegistrySection();

// The pin registry does not own its pins.
TQnInternalPinList* QnPinRegistry();
void CreateQnPinRegistry();
void FreeQnPinRegistry();

// Owns the placeholders that wait for their pins; freeing it frees every placeholder left.
TQnBasicPinList* QnPlaceholderList();
void CreateQnPlaceholderList();
void FreeQnPlaceholderList();

// The state links of forms being designed and those of running forms; neither owns its links.
using TQnStateLinkRegistry = TList<TQnStateDispatcher*>;
TQnStateLinkRegistry* QnStateLinkRegistry(bool DesignTime);
void CreateQnStateLinkRegistries();
void FreeQnStateLinkRegistries();

// A pin enters the registry once it is fully made and leaves it before its destruction begins,
// waiting for walks that are visiting it. Without a registry both do nothing.
void RegisterQnPin(TQnBasicPin* APin);
void UnregisterQnPin(TQnBasicPin* APin);

// Calls Visit(pin) for every pin of List in order, until Visit returns false (a Visit that
// returns nothing sees every pin). The registry section guards List and is not held while Visit
// runs; the pin being visited cannot leave the pin registry (nor be destroyed) until Visit
// returns. Pins added after the walk passed their place are not visited.
void ForEachListedPin(const TQnBasicPinList* List, bool (*Visit)(void* Context, TQnBasicPin* Pin),
                      void* Context);
template <class F> void ForEachListedPin(const TQnBasicPinList* List, F&& Visit) {
  ForEachListedPin(
      List,
      [](void* Context, TQnBasicPin* Pin) -> bool {
        auto& Call = *static_cast<std::remove_reference_t<F>*>(Context);
        if constexpr (std::is_void_v<decltype(Call(Pin))>) {
          Call(Pin);
          return true;
        } else {
          return Call(Pin);
        }
      },
      &Visit);
}
template <class F> void ForEachRegisteredPin(F&& Visit) {
  ForEachListedPin(QnPinRegistry(), std::forward<F>(Visit));
}
