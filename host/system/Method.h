// TMethod: an object pointer plus a function, the host's event and callback type. Copied by value,
// comparable, testable for being set, and free of heap allocation.
#pragma once

#include <utility>

namespace QnHost {

template <class TSignature> class TMethod;

template <class R, class... TArgs> class TMethod<R(TArgs...)> {
public:
  // The function that calls the method on Data.
  using TCode = R (*)(void* Data, TArgs... Args);

  TMethod() = default;
  // An empty method.
  TMethod(std::nullptr_t) {}
  // A method calling Code with Data.
  TMethod(void* Data, TCode Code) : FData(Data), FCode(Code) {}

  // Binds a member function: TMethod<void(int)>::Of<&TLabel::SetValue>(Label).
  template <auto Function, class TClass> static TMethod Of(TClass* Object) {
    return TMethod(const_cast<void*>(static_cast<const void*>(Object)),
                   [](void* Data, TArgs... Args) -> R {
                     return (static_cast<TClass*>(Data)->*Function)(std::forward<TArgs>(Args)...);
                   });
  }

  // Whether a function is bound; calling an unbound method is undefined, so test first.
  bool Assigned() const { return FCode != nullptr; }
  explicit operator bool() const { return Assigned(); }
  // The object and the function bound.
  void* Data() const { return FData; }
  TCode Code() const { return FCode; }

  // Calls the bound function on the bound object.
  R operator()(TArgs... Args) const { return FCode(FData, std::forward<TArgs>(Args)...); }

  // Equal when both call the same function on the same object.
  friend bool operator==(const TMethod& A, const TMethod& B) {
    return A.FData == B.FData && A.FCode == B.FCode;
  }

private:
  void* FData = nullptr;
  TCode FCode = nullptr;
};

} // namespace QnHost
