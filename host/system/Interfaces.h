// IInterface, the base of every interface, and TIntfRef, the counted reference that holds one.
#pragma once

#include "host/system/Guid.h"

#include <cstdint>
#include <utility>

namespace QnHost {

// The answers of QueryInterface: supported, and not supported.
inline constexpr int32_t S_OK = 0;
inline constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

// Interfaces with a GUID declare it as `static constexpr TGUID IID`; QueryInterface returns the
// interface with its reference count raised, as every counted holder expects.
struct IInterface {
  // S_OK with *Obj set to the interface IID (its count raised), else E_NOINTERFACE.
  virtual int32_t QueryInterface(const TGUID& IID, void** Obj) = 0;
  // Raise and lower the count; each answers the new count (uncounted objects answer 1).
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

protected:
  ~IInterface() = default;
};

// Whether the interface declares a GUID of its own.
template <class I>
concept HasIID = requires {
  I::IID;
};

// A counted reference to an interface: copying raises the count, destruction lowers it.
template <class I> class TIntfRef {
public:
  TIntfRef() = default;
  // No interface.
  TIntfRef(std::nullptr_t) {}
  // Holds Intf (may be null), adding a reference.
  TIntfRef(I* Intf) : FIntf(Intf) {
    if (FIntf) FIntf->_AddRef();
  }
  // Another reference to Other's interface; the moved-from one is left empty.
  TIntfRef(const TIntfRef& Other) : TIntfRef(Other.FIntf) {}
  TIntfRef(TIntfRef&& Other) noexcept : FIntf(std::exchange(Other.FIntf, nullptr)) {}
  template <class J>
  // A reference to a derived interface as this one.
  requires std::is_convertible_v<J*, I*> TIntfRef(const TIntfRef<J>& Other)
      : TIntfRef(Other.Get()) {}
  ~TIntfRef() { Reset(); }

  // Takes Other's interface, releasing the one held before.
  TIntfRef& operator=(TIntfRef Other) noexcept {
    std::swap(FIntf, Other.FIntf);
    return *this;
  }

  // Takes over a reference whose count was already raised (the out value of QueryInterface).
  static TIntfRef Adopt(I* Intf) {
    TIntfRef R;
    R.FIntf = Intf;
    return R;
  }

  // Lets go of the interface; the reference is empty afterwards.
  void Reset() {
    if (I* Old = std::exchange(FIntf, nullptr)) Old->_Release();
  }
  // The interface held, or null.
  I* Get() const { return FIntf; }
  I* operator->() const { return FIntf; }
  // Whether an interface is held; references are equal when they hold the same interface.
  explicit operator bool() const { return FIntf != nullptr; }
  friend bool operator==(const TIntfRef& A, const TIntfRef& B) { return A.FIntf == B.FIntf; }
  friend bool operator==(const TIntfRef& A, std::nullptr_t) { return A.FIntf == nullptr; }

private:
  I* FIntf = nullptr;
};

// Asks any interface (or object with QueryInterface) for the interface I; empty when unsupported.
template <class I, class From> TIntfRef<I> Supports(From* Source) {
  void* Obj = nullptr;
  if (Source && Source->QueryInterface(I::IID, &Obj) == S_OK)
    return TIntfRef<I>::Adopt(static_cast<I*>(Obj));
  return {};
}

} // namespace QnHost
