// Published properties: one short table per class lists the properties the form stream reads and
// writes and that the framework searches, in declaration order.
//
//   inline const TPropInfo TControlProps[] = {
//       Property<&TControl::Left, &TControl::SetLeft>("Left"),
//       Property<&TControl::Enabled, &TControl::SetEnabled>("Enabled", true),
//   };
//   QN_DEFINE_CLASS_PROPS(TControl, TComponent, TControlProps);
#pragma once

#include "host/system/Exceptions.h"
#include "host/system/Object.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace QnHost {

// A value stored as a bare identifier, such as a colour name.
struct TIdent {
  std::string Name;
  friend bool operator==(const TIdent&, const TIdent&) = default;
};

// A set, stored as its member names.
struct TSetValue {
  std::vector<std::string> Items;
  friend bool operator==(const TSetValue&, const TSetValue&) = default;
};

// The kind of a published property's value, which decides how the form stream stores it.
enum class TPropKind : uint8_t { pkInteger, pkFloat, pkBoolean, pkString, pkIdent, pkSet, pkClass };

// A property value as the form stream carries it; monostate for none.
using TPropValue =
    std::variant<std::monostate, int64_t, double, bool, std::string, TIdent, TSetValue, TObject*>;

// One published property of a class.
struct TPropInfo {
  const char* Name;
  TPropKind Kind;
  const TClassInfo* PropClass; // the declared class of a class-typed property, else null
  TPropValue (*Get)(const TObject* Instance);
  void (*Set)(TObject* Instance, const TPropValue& Value); // null for a read-only property
  TPropValue Default;   // the writer skips a value equal to it; monostate: always stored
  bool IsField = false; // a root's component field (ComponentField below), not a stored property
};

// ---- Framework internals: how Property reads and writes a member ----

namespace prop_detail {
template <class T> struct TMember;
template <class C, class V> struct TMember<V C::*> {
  using Class = C;
  using Value = V;
};
template <class C, class V> struct TMember<V (C::*)() const> {
  using Class = C;
  using Value = std::decay_t<V>;
};
template <class C, class V> struct TMember<V (C::*)()> {
  using Class = C;
  using Value = std::decay_t<V>;
};
template <class C, class A> struct TMember<void (C::*)(A)> {
  using Class = C;
  using Value = std::decay_t<A>;
};

template <class V> constexpr TPropKind KindOf() {
  if constexpr (std::is_same_v<V, bool>)
    return TPropKind::pkBoolean;
  else if constexpr (std::is_integral_v<V>)
    return TPropKind::pkInteger;
  else if constexpr (std::is_floating_point_v<V>)
    return TPropKind::pkFloat;
  else if constexpr (std::is_same_v<V, std::string>)
    return TPropKind::pkString;
  else if constexpr (std::is_same_v<V, TIdent>)
    return TPropKind::pkIdent;
  else if constexpr (std::is_same_v<V, TSetValue>)
    return TPropKind::pkSet;
  else {
    static_assert(std::is_pointer_v<V>, "unsupported published property type");
    return TPropKind::pkClass;
  }
}

template <class V> TPropValue ToValue(const V& Value) {
  if constexpr (std::is_same_v<V, bool>)
    return Value;
  else if constexpr (std::is_integral_v<V>)
    return static_cast<int64_t>(Value);
  else if constexpr (std::is_floating_point_v<V>)
    return static_cast<double>(Value);
  else if constexpr (std::is_pointer_v<V>)
    return static_cast<TObject*>(Value);
  else
    return Value;
}

// Raises EConvertError for a number that the property's type cannot hold.
template <class V> V FromValue(const TPropValue& Value) {
  if constexpr (std::is_same_v<V, bool>)
    return std::get<bool>(Value);
  else if constexpr (std::is_integral_v<V>) {
    int64_t Number = std::get<int64_t>(Value);
    if (!std::in_range<V>(Number)) throw EConvertError(std::to_string(Number) + " is out of range");
    return static_cast<V>(Number);
  } else if constexpr (std::is_floating_point_v<V>) {
    double Number = std::get<double>(Value);
    if (std::isfinite(Number) && std::fabs(Number) > std::numeric_limits<V>::max())
      throw EConvertError(std::to_string(Number) + " is out of range");
    return static_cast<V>(Number);
  } else if constexpr (std::is_pointer_v<V>)
    return ObjectAs<std::remove_pointer_t<V>>(std::get<TObject*>(Value));
  else
    return std::get<V>(Value);
}

template <auto Access, class C> decltype(auto) Read(const C* Instance) {
  if constexpr (std::is_member_object_pointer_v<decltype(Access)>)
    return Instance->*Access;
  else if constexpr (std::is_invocable_v<decltype(Access), const C*>)
    return (Instance->*Access)();
  else // a getter that tidies its object before it answers is not const
    return (const_cast<C*>(Instance)->*Access)();
}

template <auto Access, class C, class V> void Write(C* Instance, V&& Value) {
  if constexpr (std::is_member_object_pointer_v<decltype(Access)>)
    Instance->*Access = std::forward<V>(Value);
  else
    (Instance->*Access)(std::forward<V>(Value));
}
} // namespace prop_detail

// A published property read through a field or getter and written through a field or
// setter (or read-only when Setter is null). Default: the value the writer leaves out. Writing a
// number the member's type cannot hold raises EConvertError.
template <auto Getter, auto Setter = nullptr>
TPropInfo Property(const char* Name, TPropValue Default = {}) {
  using TGetter = prop_detail::TMember<decltype(Getter)>;
  using C = typename TGetter::Class;
  using V = typename TGetter::Value;
  constexpr TPropKind Kind = prop_detail::KindOf<V>();
  const TClassInfo* PropClass = nullptr;
  if constexpr (Kind == TPropKind::pkClass) PropClass = &std::remove_pointer_t<V>::ClassInfo;
  void (*Set)(TObject*, const TPropValue&) = nullptr;
  if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>)
    Set = [](TObject* Instance, const TPropValue& Value) {
      prop_detail::Write<Setter>(static_cast<C*>(Instance), prop_detail::FromValue<V>(Value));
    };
  return TPropInfo{Name,
                   Kind,
                   PropClass,
                   [](const TObject* Instance) {
                     return prop_detail::ToValue<V>(
                         prop_detail::Read<Getter>(static_cast<const C*>(Instance)));
                   },
                   Set,
                   std::move(Default)};
}

// A published field of a root class that holds one of its components: once a stored form is read
// into the root, the reader sets it to the root's component of the same name. It is not stored.
//   ComponentField<&TForm1::QnDemoButton1>("QnDemoButton1")
template <auto Field> TPropInfo ComponentField(const char* Name) {
  using V = typename prop_detail::TMember<decltype(Field)>::Value;
  static_assert(std::is_member_object_pointer_v<decltype(Field)> && std::is_pointer_v<V>,
                "a component field is a pointer member");
  static_assert(HasOwnClassInfo<std::remove_pointer_t<V>>,
                "the class of a component field needs its own QN_CLASS(Class) in its body and "
                "QN_DEFINE_CLASS after it, or its components are read as its parent class");
  TPropInfo Info = Property<Field, Field>(Name);
  Info.IsField = true;
  return Info;
}

// Defines the metadata of a class with its own table of published properties.
#define QN_DEFINE_CLASS_PROPS(Class, Parent, PropTable)                                            \
  inline const ::QnHost::TClassInfo Class::ClassInfo = ::QnHost::MakeClassInfo<Class>(             \
      #Class, &Parent::ClassInfo, std::span<const ::QnHost::TPropInfo>(PropTable))

// Every published property of the class, ancestors' first, each in declaration order.
std::vector<const TPropInfo*> GetPropList(const TClassInfo* Class);
// The published property of that name (searched from the class upwards), or null.
const TPropInfo* FindProperty(const TClassInfo* Class, std::string_view Name);

} // namespace QnHost
