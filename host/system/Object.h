// TObject, the root of the host's classes: class metadata, the construction and destruction
// hooks, and the factory (New) and free call (Free) that run them.
#pragma once

#include "host/system/ClassInfo.h"
#include "host/system/Interfaces.h"

#include <atomic>
#include <string>
#include <type_traits>

namespace QnHost {

class TObject {
public:
  // The class's description: name, parent, factory, published properties.
  static const TClassInfo ClassInfo;

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The metadata of the object's most derived class (QN_CLASS overrides it).
  virtual const TClassInfo* ClassType() const { return &ClassInfo; }
  // The name of that class.
  std::string ClassName() const { return ClassType()->Name; }
  // Whether the object's class is Class or derives from it.
  bool InheritsFrom(const TClassInfo* Class) const { return ClassType()->InheritsFrom(Class); }

  // Run by New once the most derived constructor has finished, and by Free before the destructor.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}

  // Answers exactly the interfaces a class lists through TImplements (and those its ancestors
  // list); a plain object answers none. S_OK with *Obj set and counted, else E_NOINTERFACE.
  // Objects are not counted unless they say so.
  virtual int32_t QueryInterface(const TGUID& IID, void** Obj);
  virtual int32_t _AddRef() { return 1; }
  virtual int32_t _Release() { return 1; }
};

// Frees an object made by New: BeforeDestruction, then the destructor. Null is allowed.
void Free(TObject* Obj);

// Makes an object and runs its AfterConstruction hook; an exception there frees it again.
template <class T, class... TArgs> T* New(TArgs&&... Args) {
  T* Obj = new T(std::forward<TArgs>(Args)...);
  try {
    Obj->AfterConstruction();
  } catch (...) {
    Free(Obj);
    throw;
  }
  return Obj;
}

// Frees an object through a pointer variable and sets the variable to null first, so that code
// reached during the destruction never sees the dying object through it.
template <class T> void FreeAndNil(T*& Obj) {
  T* Old = Obj;
  Obj = nullptr;
  Free(Old);
}

// Adds the listed interfaces to a base class: QueryInterface answers them (then asks the base),
// and the reference counting of every interface goes to the base's.
template <class TBase, class... TIntfs> class TImplements : public TBase, public TIntfs... {
public:
  using TBase::TBase;

  // Answers the listed interfaces, then asks the base.
  int32_t QueryInterface(const TGUID& IID, void** Obj) override {
    if ((Answer<TIntfs>(IID, Obj) || ...)) {
      this->_AddRef();
      return S_OK;
    }
    return TBase::QueryInterface(IID, Obj);
  }
  // Counted as the base counts.
  int32_t _AddRef() override { return TBase::_AddRef(); }
  // Counted as the base counts.
  int32_t _Release() override { return TBase::_Release(); }

private:
  template <class I> bool Answer(const TGUID& IID, void** Obj) {
    if constexpr (HasIID<I>) {
      if (IID == I::IID) {
        *Obj = static_cast<I*>(this);
        return true;
      }
    }
    return false;
  }
};

// An object freed with its last counted reference.
class TInterfacedObject : public TObject {
public:
  // The class's description: name, parent, factory, published properties.
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t _AddRef() override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  int32_t _Release() override {
    int32_t Count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (Count == 0) Free(this);
    return Count;
  }
  // The number of counted references; a snapshot when other threads hold some.
  int32_t RefCount() const { return FRefCount.load(std::memory_order_relaxed); }

  // For the one holder of an object that no counted reference holds yet (fresh from New):
  // takes the first reference with no locked instruction and answers true; answers false, taking
  // nothing, when the object is counted already. The object's _AddRef is not called.
  bool TakeFirstReference() {
    if (FRefCount.load(std::memory_order_relaxed) != 0) return false;
    FRefCount.store(1, std::memory_order_relaxed);
    return true;
  }
  // Gives back a reference that TakeFirstReference took: when no other holder took one since,
  // the object is freed with no locked instruction, else this is _Release.
  void DropFirstReference() {
    if (FRefCount.load(std::memory_order_acquire) == 1)
      Free(this);
    else
      _Release();
  }

private:
  std::atomic<int32_t> FRefCount{0};
};

namespace object_detail {
template <class T> constexpr TObjectFactory FactoryOf() {
  if constexpr (std::is_abstract_v<T>)
    return nullptr;
  else if constexpr (std::is_constructible_v<T, TComponent*>)
    return [](TComponent* AOwner) -> TObject* { return New<T>(AOwner); };
  else if constexpr (std::is_default_constructible_v<T>)
    return [](TComponent*) -> TObject* { return New<T>(); };
  else
    return nullptr;
}
} // namespace object_detail

// The metadata of class T: its factory is made from T's constructors (none for an abstract class
// or one without a usable constructor).
template <class T>
constexpr TClassInfo MakeClassInfo(const char* Name, const TClassInfo* Parent,
                                   std::span<const TPropInfo> Props = {}) {
  return TClassInfo{Name, Parent, object_detail::FactoryOf<T>(), Props};
}

// Defines the metadata of a class without published properties of its own.
#define QN_DEFINE_CLASS(Class, Parent)                                                             \
  inline const ::QnHost::TClassInfo Class::ClassInfo =                                             \
      ::QnHost::MakeClassInfo<Class>(#Class, &Parent::ClassInfo)

// Makes an object by class reference; raises EAbstractError for a class that cannot be made.
TObject* CreateByClass(const TClassInfo* Class, TComponent* AOwner = nullptr);

// The object as T when its class is T or derives from it, otherwise null.
template <class T> T* ObjectAs(TObject* Obj) {
  return Obj && Obj->InheritsFrom(&T::ClassInfo) ? static_cast<T*>(Obj) : nullptr;
}

} // namespace QnHost
