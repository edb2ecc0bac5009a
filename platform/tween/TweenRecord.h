#pragma once
// One pooled value animation as the tween system keeps it. Internal to platform/tween:
// game code holds a TweenHandle instead.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Arg.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace eng {

class Component;
class GameObject;
struct OpInfo;

enum class TweenKind : uint8_t { Value, Scale, Move, MoveLocal };
enum class LoopType { Restart, PingPong };

// An operation called by name: on a component, or "SetActive" on an object.
struct TweenCall {
  Ref<Component> component;
  const OpInfo* op = nullptr;
  Ref<GameObject> object;  // set for "SetActive"
  bool setActive = false;
  Arg arg;
  bool set() const { return op || setActive; }
  void clear() { *this = TweenCall{}; }
};

struct TweenRecord {
  uint32_t generation = 1;
  bool live = false;
  bool begun = false;
  bool createdInPass = false;  // made by a callback during this frame's pass: starts next frame
  TweenKind kind = TweenKind::Value;
  uint8_t axes = 7;  // bit 0 x, bit 1 y, bit 2 z
  bool hasObject = false;
  Ref<GameObject> object;
  glm::vec3 from{0.f};
  glm::vec3 to{0.f};
  float duration = 0.f;
  float delay = 0.f;
  Ease ease = Ease::Linear;
  int loops = 1;  // total cycles; -1 for ever
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  double createdTime = 0;          // game clock at creation
  double createdUnscaledTime = 0;  // real clock at creation
  uint64_t serial = 0;             // creation order
  TweenCall updateCall;
  TweenCall completeCall;
  std::function<void(float)> updateFn;
  std::function<void()> completeFn;
};

}  // namespace eng
