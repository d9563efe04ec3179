// TClassInfo: what the host knows of a class at run time: its name, its parent, how to make one,
// and its published properties (declared in host/classes/Properties.h).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

namespace QnHost {

class TObject;
class TComponent;
struct TPropInfo;

// Makes an object of the class; components receive their owner, other classes ignore it.
using TObjectFactory = TObject* (*)(TComponent* AOwner);

struct TClassInfo {
  // The class name, as the form stream stores it.
  const char* Name;
  const TClassInfo* Parent;         // null only for TObject
  TObjectFactory Factory;           // null for classes that cannot be made by class reference
  std::span<const TPropInfo> Props; // the class's own published properties, in declaration order

  // Whether this class is Class or derives from it.
  bool InheritsFrom(const TClassInfo* Class) const {
    for (const TClassInfo* C = this; C; C = C->Parent)
      if (C == Class) return true;
    return false;
  }
  // True when this class or one of its ancestors has the name, compared from the class upwards.
  bool IsNamed(std::string_view ClassName) const {
    for (const TClassInfo* C = this; C; C = C->Parent)
      if (ClassName == C->Name) return true;
    return false;
  }
};

// Whether the class declares its own metadata (QN_CLASS in its body) rather than inheriting its
// parent's: a class without one answers its parent's name, is stored under it and reads back as
// the parent. The class registry and component fields refuse such a class at compile time.
template <class T>
inline constexpr bool HasOwnClassInfo =
    std::is_same_v<decltype(&T::ClassType), const TClassInfo* (T::*)() const>;

// Declares a class's metadata inside its body; QN_DEFINE_CLASS (Object.h) or
// QN_DEFINE_CLASS_PROPS (Properties.h) defines it in the header, right after the class: the
// definition is an inline variable, which every file that uses the class must see.
#define QN_CLASS(Class)                                                                            \
public:                                                                                            \
  static const ::QnHost::TClassInfo ClassInfo;                                                     \
  const ::QnHost::TClassInfo* ClassType() const override {                                         \
    return &ClassInfo;                                                                             \
  }

} // namespace QnHost
