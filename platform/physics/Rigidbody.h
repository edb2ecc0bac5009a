#pragma once
// A kinematic rigid body: moved by its transform, never by forces. Its colliders
// (on its object and below) count as a body for trigger contacts and never meet
// each other. The dynamics settings are kept for scene files and copies.
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
enum class CollisionDetectionMode {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative
};

template <>
struct EnumNames<RigidbodyInterpolation> {
  static const std::vector<std::pair<RigidbodyInterpolation, const char*>>& list();
};
template <>
struct EnumNames<CollisionDetectionMode> {
  static const std::vector<std::pair<CollisionDetectionMode, const char*>>& list();
};

class Rigidbody : public Component {
 public:
  float mass = 1.f;
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = true;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;

  void awake() override;
  void onDestroy() override;

  static void describe(TypeBuilder<Rigidbody>& b);
};

}  // namespace eng
