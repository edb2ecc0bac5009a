#pragma once
// How each field type is read from a scene file and copied when a template is
// instantiated. A field type needs a FieldCodec specialisation; enums need
// EnumNames, plain records need StructFields.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"

namespace eng {

using Json = nlohmann::json;
class GameObject;
class Component;
struct TypeInfo;

// Maps objects and components of a copied tree to their copies.
struct RefRemap {
  std::unordered_map<const Object*, Object*> map;
  Object* lookup(const Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? nullptr : it->second;
  }
};

// What a codec may ask of the scene-file reader while it reads one field.
class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  // Reports that the value at the current JSON pointer is not what was expected. Does not return.
  [[noreturn]] virtual void fail(const std::string& expected) = 0;
  // Descends into a member / element for error positions.
  virtual void push(const std::string& key) = 0;
  virtual void pop() = 0;
  // A reference {"ref": path} or {"template": name}; `assign` is called once all objects
  // exist and returns an empty string on success or what was expected of the target.
  virtual void deferRef(const Json& refJson, std::function<std::string(GameObject*)> assign) = 0;
  // Loads a named asset of a kind (clips, controllers): returns an opaque shared pointer.
  virtual std::shared_ptr<const void> loadAsset(const std::string& kind,
                                                const std::string& name) = 0;
};

struct ScopedPush {
  ScopedPush(FieldReadContext& c, const std::string& k) : ctx(c) { ctx.push(k); }
  ~ScopedPush() { ctx.pop(); }
  FieldReadContext& ctx;
};

template <class E>
struct EnumNames;  // specialise: static const std::vector<std::pair<E, const char*>>& list();

template <class S>
struct StructFields;  // specialise: static void describe(StructBuilder<S>&);

template <class T, class Enable = void>
struct FieldCodec;

// Asset references: specialise AssetKind<T> with `static constexpr const char* name`.
template <class T>
struct AssetKind;

// ---- scalars ----
template <>
struct FieldCodec<bool> {
  static void read(bool& v, const Json& j, FieldReadContext& c) {
    if (!j.is_boolean()) c.fail("true or false");
    v = j.get<bool>();
  }
  static void copy(bool& d, const bool& s, const RefRemap&) { d = s; }
};
template <>
struct FieldCodec<int> {
  static void read(int& v, const Json& j, FieldReadContext& c) {
    if (!j.is_number_integer()) c.fail("an integer");
    auto x = j.get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) c.fail("a 32-bit integer");
    v = static_cast<int>(x);
  }
  static void copy(int& d, const int& s, const RefRemap&) { d = s; }
};
template <>
struct FieldCodec<float> {
  static void read(float& v, const Json& j, FieldReadContext& c) {
    if (!j.is_number()) c.fail("a number");
    v = j.get<float>();
  }
  static void copy(float& d, const float& s, const RefRemap&) { d = s; }
};
template <>
struct FieldCodec<std::string> {
  static void read(std::string& v, const Json& j, FieldReadContext& c) {
    if (!j.is_string()) c.fail("a string");
    v = j.get<std::string>();
  }
  static void copy(std::string& d, const std::string& s, const RefRemap&) { d = s; }
};

inline void readFloats(float* out, int n, const Json& j, FieldReadContext& c, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) c.fail(what);
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) c.fail(what);
    out[i] = j[i].get<float>();
  }
}

template <>
struct FieldCodec<glm::vec2> {
  static void read(glm::vec2& v, const Json& j, FieldReadContext& c) {
    readFloats(&v.x, 2, j, c, "an array of 2 numbers");
  }
  static void copy(glm::vec2& d, const glm::vec2& s, const RefRemap&) { d = s; }
};
template <>
struct FieldCodec<glm::vec3> {
  static void read(glm::vec3& v, const Json& j, FieldReadContext& c) {
    readFloats(&v.x, 3, j, c, "an array of 3 numbers");
  }
  static void copy(glm::vec3& d, const glm::vec3& s, const RefRemap&) { d = s; }
};
template <>
struct FieldCodec<glm::vec4> {
  static void read(glm::vec4& v, const Json& j, FieldReadContext& c) {
    readFloats(&v.x, 4, j, c, "an array of 4 numbers");
  }
  static void copy(glm::vec4& d, const glm::vec4& s, const RefRemap&) { d = s; }
};
template <>
struct FieldCodec<Color> {
  static void read(Color& v, const Json& j, FieldReadContext& c) {
    if (j.is_string()) {
      if (!Color::parse(j.get<std::string>(), v))
        c.fail("a colour \"#RRGGBB\", \"#RRGGBBAA\" or a colour name");
      return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      float f[4] = {0, 0, 0, 1};
      readFloats(f, static_cast<int>(j.size()), j, c, "an array of 3 or 4 numbers");
      v = Color{f[0], f[1], f[2], f[3]};
      return;
    }
    c.fail("a colour \"#RRGGBB\" or an array of 3 or 4 numbers");
  }
  static void copy(Color& d, const Color& s, const RefRemap&) { d = s; }
};

// ---- enums (by name or by number) ----
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  static void read(E& v, const Json& j, FieldReadContext& c) {
    const auto& names = EnumNames<E>::list();
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<int>());
      return;
    }
    if (j.is_string()) {
      auto s = j.get<std::string>();
      for (auto& [val, name] : names)
        if (s == name) {
          v = val;
          return;
        }
    }
    std::string expected = "one of";
    for (auto& [val, name] : names) expected += std::string(" \"") + name + "\"";
    c.fail(expected);
  }
  static void copy(E& d, const E& s, const RefRemap&) { d = s; }
};

// ---- references ----
template <class T>
struct FieldCodec<Ref<T>> {
  static void read(Ref<T>& v, const Json& j, FieldReadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_object() || !(j.contains("ref") || j.contains("template")))
      c.fail("a reference {\"ref\": \"/path\"}, {\"template\": \"name\"} or null");
    Ref<T>* slot = &v;
    c.deferRef(j, [slot](GameObject* target) -> std::string { return assignRef(*slot, target); });
  }
  static std::string assignRef(Ref<T>& slot, GameObject* target);
  static void copy(Ref<T>& d, const Ref<T>& s, const RefRemap& remap) {
    T* src = s.get();
    if (!src) {
      d.reset();
      return;
    }
    Object* mapped = remap.lookup(src);
    d = mapped ? static_cast<T*>(mapped) : src;
  }
};

// ---- shared assets ----
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
  static void read(std::shared_ptr<const T>& v, const Json& j, FieldReadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) c.fail(std::string("the name of a ") + AssetKind<T>::name);
    v = std::static_pointer_cast<const T>(c.loadAsset(AssetKind<T>::name, j.get<std::string>()));
  }
  static void copy(std::shared_ptr<const T>& d, const std::shared_ptr<const T>& s,
                   const RefRemap&) {
    d = s;
  }
};

// ---- lists ----
template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(std::vector<T>& v, const Json& j, FieldReadContext& c) {
    if (!j.is_array()) c.fail("an array");
    v.clear();
    v.resize(j.size());  // sized once so that deferred references keep their addresses
    for (size_t i = 0; i < j.size(); ++i) {
      ScopedPush p(c, std::to_string(i));
      FieldCodec<T>::read(v[i], j[i], c);
    }
  }
  static void copy(std::vector<T>& d, const std::vector<T>& s, const RefRemap& remap) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::copy(d[i], s[i], remap);
  }
};

// ---- type-erased field description ----
struct FieldInfo {
  std::string name;
  void* (*access)(void* owner) = nullptr;
  void (*read)(void* field, const Json& j, FieldReadContext& c) = nullptr;
  void (*copy)(void* dst, const void* src, const RefRemap& remap) = nullptr;
};

template <class T>
FieldInfo makeFieldOps(std::string name, void* (*access)(void*)) {
  FieldInfo f;
  f.name = std::move(name);
  f.access = access;
  f.read = [](void* field, const Json& j, FieldReadContext& c) {
    FieldCodec<T>::read(*static_cast<T*>(field), j, c);
  };
  f.copy = [](void* d, const void* s, const RefRemap& r) {
    FieldCodec<T>::copy(*static_cast<T*>(d), *static_cast<const T*>(s), r);
  };
  return f;
}

template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

// Reads a JSON object into a list of fields; unknown keys are errors.
void readFieldObject(void* owner, const std::vector<FieldInfo>& fields, const Json& j,
                     FieldReadContext& c, const char* what,
                     const std::vector<std::string>& ignoredKeys = {});
void copyFieldList(void* dst, const void* src, const std::vector<FieldInfo>& fields,
                   const RefRemap& remap);

// ---- plain records ----
template <class S>
class StructBuilder {
 public:
  template <auto M>
  StructBuilder& field(std::string name) {
    using Tr = MemberTraits<decltype(M)>;
    fields.push_back(makeFieldOps<typename Tr::Type>(
        std::move(name), [](void* o) -> void* { return &(static_cast<S*>(o)->*M); }));
    return *this;
  }
  std::vector<FieldInfo> fields;
};

template <class S>
const std::vector<FieldInfo>& structFieldList() {
  static const std::vector<FieldInfo> list = [] {
    StructBuilder<S> b;
    StructFields<S>::describe(b);
    return b.fields;
  }();
  return list;
}

template <class S>
requires requires(StructBuilder<S>& b) { StructFields<S>::describe(b); }
struct FieldCodec<S> {
  static void read(S& v, const Json& j, FieldReadContext& c) {
    if (!j.is_object()) c.fail("an object");
    readFieldObject(&v, structFieldList<S>(), j, c, "record");
  }
  static void copy(S& d, const S& s, const RefRemap& r) {
    copyFieldList(&d, &s, structFieldList<S>(), r);
  }
};

}  // namespace eng
