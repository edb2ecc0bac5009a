/*
 * Carries one value together with the kind it was given as, each kind having a field of its own.
 * The factories for int, float and bool also fill some of the other plain fields; whatever a
 * factory does not set keeps its default.
 */
#pragma once
// The one optional argument of an operation called by name (event lists, delayed calls).
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/Ref.h"

namespace eng {

class GameObject;

struct Arg {
  enum class Kind { None, Int, Float, Bool, String, Object, Vector3 };
  Kind kind = Kind::None;
  int i = 0;
  float f = 0.f;
  bool b = false;
  std::string s;
  Ref<GameObject> object;
  glm::vec3 v{0.f};

  static Arg none() { return {}; }
  static Arg ofInt(int v) {
    Arg a;
    a.kind = Kind::Int;
    a.i = v;
    // An int reads as the other two as well: 3 gives 3.0 and true, 0 gives 0.0 and false.
    a.f = static_cast<float>(v);
    a.b = v != 0;
    return a;
  }
  static Arg ofFloat(float v) {
    Arg a;
    a.kind = Kind::Float;
    a.f = v;
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; b stays false whatever the value.
    a.i = static_cast<int>(v);
    return a;
  }
  static Arg ofBool(bool v) {
    Arg a;
    a.kind = Kind::Bool;
    a.b = v;
    a.i = v ? 1 : 0;
    return a;
  }
  static Arg ofString(std::string v) {
    Arg a;
    a.kind = Kind::String;
    a.s = std::move(v);
    return a;
  }
  static Arg ofObject(GameObject* o) {
    Arg a;
    a.kind = Kind::Object;
    a.object = o;
    return a;
  }
  static Arg ofVector3(const glm::vec3& v) {
    Arg a;
    a.kind = Kind::Vector3;
    a.v = v;
    return a;
  }
};

}  // namespace eng
