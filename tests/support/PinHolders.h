// Pins in components of their own, for tests in which a receiver frees its own component or the
// sender's from inside a delivery; and the test names of described cases.
#pragma once

#include "pins/links/QnBasicPin.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace PinTest {

// A component that frees the pin it holds with itself.
class TPinHolder : public QnHost::TComponent {
  QN_CLASS(TPinHolder)
public:
  TPinHolder() : QnHost::TComponent(nullptr) {}
  void BeforeDestruction() override {
    QnHost::TComponent::BeforeDestruction();
    QnHost::Free(Pin);
  }
  TQnBasicPin* Pin = nullptr;
};
QN_DEFINE_CLASS(TPinHolder, QnHost::TComponent);

// Pins each made in a holder of its own, freed with their holders at the latest with the object.
class TPinHolders {
public:
  TPinHolders() = default;
  ~TPinHolders() { FreeAll(); }
  TPinHolders(const TPinHolders&) = delete;
  TPinHolders& operator=(const TPinHolders&) = delete;

  // A TPin made with its holder as owner and AArgs after it.
  template <class TPin, class... TArgs> TPin* Make(TArgs&&... AArgs) {
    auto* Holder = QnHost::New<TPinHolder>();
    auto* Pin = QnHost::New<TPin>(Holder, std::forward<TArgs>(AArgs)...);
    Holder->Pin = Pin;
    FHolders.push_back(Holder);
    return Pin;
  }
  // Frees the holder of APin, and so APin; nothing when APin is none of these.
  void FreeHolderOf(const TQnBasicPin* APin) {
    for (std::size_t I = 0; I < FHolders.size(); ++I)
      if (FHolders[I]->Pin == APin) {
        TPinHolder* Holder = FHolders[I];
        FHolders.erase(FHolders.begin() + static_cast<std::ptrdiff_t>(I));
        QnHost::Free(Holder);
        return;
      }
  }
  // The pin made last that is still held.
  TQnBasicPin* Last() const { return FHolders.back()->Pin; }
  // Frees every holder, in the order they were made.
  void FreeAll() {
    for (TPinHolder* Holder : std::exchange(FHolders, {}))
      QnHost::Free(Holder);
  }

private:
  std::vector<TPinHolder*> FHolders;
};

// A test name made of the letters and digits of ADescription.
inline std::string CaseName(const char* ADescription) {
  std::string Name;
  for (const char* C = ADescription; *C; ++C)
    if (std::isalnum(static_cast<unsigned char>(*C))) Name += *C;
  return Name;
}

} // namespace PinTest
