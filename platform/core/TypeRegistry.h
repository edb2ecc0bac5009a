#pragma once
// The registry of component types: name, factory, fields (for scene files and
// copying) and operations callable by name with zero or one argument.
// Every type is registered in one place per layer (EngineTypes.cpp, GameTypes.cpp).
#include <cassert>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace eng {

class GameObject;

struct OpInfo {
  std::string name;
  bool takesArg = false;
  void (*call)(Component* self, const Arg& arg) = nullptr;
};

// A yes/no question a component answers by name (event-list conditions).
struct QueryInfo {
  std::string name;
  bool (*ask)(const Component* self) = nullptr;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  Component* (*create)() = nullptr;  // null for abstract types
  std::vector<FieldInfo> fields;     // own fields; base fields live in `base`
  std::vector<OpInfo> ops;
  std::vector<QueryInfo> queries;
  uint32_t hooks = 0;
  // Run on a copy once its fields are copied (state that is not a field but must carry over).
  void (*afterCopy)(const Component& src, Component& dst, const RefRemap& remap) = nullptr;

  const FieldInfo* findField(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
  const QueryInfo* findQuery(std::string_view n) const;
  bool isA(const TypeInfo* other) const;
};

template <class T>
struct TypeOf {
  static inline const TypeInfo* info = nullptr;
  static const TypeInfo& get() {
    assert(info && "component type used before it was registered");
    return *info;
  }
};

// Converting an argument to an operation's parameter type.
template <class P>
P convertArg(const Arg& a);

template <class F>
struct FnTraits;
template <class C, class R>
struct FnTraits<R (C::*)()> {
  using Class = C;
  static constexpr int arity = 0;
  using Param = void;
};
template <class C, class R, class P>
struct FnTraits<R (C::*)(P)> {
  using Class = C;
  static constexpr int arity = 1;
  using Param = std::remove_cvref_t<P>;
};
template <class C, class R>
struct FnTraits<R (C::*)() const> : FnTraits<R (C::*)()> {};
template <class C, class R, class P>
struct FnTraits<R (C::*)(P) const> : FnTraits<R (C::*)(P)> {};

template <auto M>
void callOp(Component* self, const Arg& arg) {
  using Tr = FnTraits<decltype(M)>;
  auto* obj = static_cast<typename Tr::Class*>(self);
  if constexpr (Tr::arity == 0) {
    (obj->*M)();
  } else {
    (obj->*M)(convertArg<typename Tr::Param>(arg));
  }
}

template <auto M>
bool askQuery(const Component* self) {
  using Tr = FnTraits<decltype(M)>;
  static_assert(Tr::arity == 0, "a query takes no argument");
  return (static_cast<const typename Tr::Class*>(self)->*M)();
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  // A field authored in scene files and copied with templates.
  template <auto M>
  TypeBuilder& field(std::string name) {
    using Tr = MemberTraits<decltype(M)>;
    using Owner = typename Tr::Class;
    info_.fields.push_back(makeFieldOps<typename Tr::Type>(std::move(name), [](void* o) -> void* {
      return &(static_cast<Owner*>(static_cast<Component*>(o))->*M);
    }));
    return *this;
  }
  // An operation callable by name from event lists, delayed calls and tweens.
  template <auto M>
  TypeBuilder& op(std::string name) {
    info_.ops.push_back({std::move(name), FnTraits<decltype(M)>::arity == 1, &callOp<M>});
    return *this;
  }
  // A member `void M(const T& source, const RefRemap& remap)` run on each copy after its fields.
  template <auto M>
  TypeBuilder& afterCopy() {
    info_.afterCopy = [](const Component& src, Component& dst, const RefRemap& remap) {
      (static_cast<T&>(dst).*M)(static_cast<const T&>(src), remap);
    };
    return *this;
  }
  // A const bool() member answering a question by name (the "if" of event entries).
  template <auto M>
  TypeBuilder& query(std::string name) {
    info_.queries.push_back({std::move(name), &askQuery<M>});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
constexpr uint32_t hooksOf() {
  uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
    h |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
    h |= kHookLateUpdate;
  return h;
}

class Registry {
 public:
  static Registry& instance();

  // Registers T (with Base as its registered base type, Component by default).
  template <class T, class Base = Component>
  TypeInfo& add(std::string name) {
    if (TypeOf<T>::info) return *const_cast<TypeInfo*>(TypeOf<T>::info);
    auto* info = new TypeInfo();  // lives for the program
    info->name = name;
    if constexpr (!std::is_same_v<Base, Component>) info->base = &TypeOf<Base>::get();
    if constexpr (!std::is_abstract_v<T>) info->create = []() -> Component* { return new T(); };
    info->hooks = hooksOf<T>();
    TypeBuilder<T> b(*info);
    if constexpr (requires(TypeBuilder<T> & tb) { T::describe(tb); }) T::describe(b);
    TypeOf<T>::info = info;
    byName_[info->name] = info;
    return *info;
  }
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::unordered_map<std::string, const TypeInfo*> byName_;
};

// Copies every registered field (own and inherited) from src to dst, then runs the types'
// afterCopy steps.
void copyComponentFields(const Component& src, Component& dst, const RefRemap& remap);

// Calls operation `op` on the first component of `target` that has it; "SetActive"
// acts on the object itself. Returns false (and logs) when nothing has it.
bool callOperation(GameObject* target, std::string_view op, const Arg& arg,
                   std::string_view context = {});
bool callOperation(Component* target, std::string_view op, const Arg& arg);

// Asks `query` ("name" or "Type.name") of the first component of `target` that answers it.
// False with `found` false (and a log line) when nothing answers it.
bool askQuery(GameObject* target, std::string_view query, bool& found,
              std::string_view context = {});

}  // namespace eng

#include "platform/core/GameObject.h"

namespace eng {

template <class T>
std::string FieldCodec<Ref<T>>::assignRef(Ref<T>& slot, GameObject* target) {
  if constexpr (std::is_same_v<T, GameObject>) {
    slot = target;
    return {};
  } else {
    T* c = target ? target->template getComponent<T>() : nullptr;
    if (!c)
      return std::string("an object with a ") +
             (TypeOf<T>::info ? TypeOf<T>::info->name : "required") + " component";
    slot = c;
    return {};
  }
}

template <class P>
P convertArg(const Arg& a) {
  if constexpr (std::is_same_v<P, bool>) {
    return a.b;
  } else if constexpr (std::is_same_v<P, int>) {
    return a.kind == Arg::Kind::Float ? static_cast<int>(a.f) : a.i;
  } else if constexpr (std::is_same_v<P, float>) {
    return a.kind == Arg::Kind::Int ? static_cast<float>(a.i) : a.f;
  } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
    return P(a.s);
  } else if constexpr (std::is_same_v<P, GameObject*>) {
    return a.object.get();
  } else if constexpr (std::is_same_v<P, glm::vec3>) {
    return a.v;
  } else if constexpr (std::is_enum_v<P>) {
    return static_cast<P>(a.i);
  } else {
    static_assert(sizeof(P) == 0, "operation parameter type not callable by name");
  }
}

}  // namespace eng
