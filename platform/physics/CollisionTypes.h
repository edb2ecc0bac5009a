#pragma once
// Plain values exchanged with the CollisionWorld: shape handles, owner tags,
// query results and trigger contacts.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/ShapeGeometry.h"

namespace eng {

// Handle to a shape in a CollisionWorld; reads as invalid once the shape is removed.
struct ShapeId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live shape
  bool valid() const { return generation != 0; }
  bool operator==(const ShapeId&) const = default;
};

// What a shape stands for, so that query results and contacts can be mapped back.
enum class OwnerKind : uint8_t { None, Collider, CharacterMover };

struct ShapeOwner {
  OwnerKind kind = OwnerKind::None;
  void* object = nullptr;
  bool operator==(const ShapeOwner&) const = default;
};

// Everything needed to add a shape.
struct ShapeDesc {
  ShapeGeometry geometry;
  Pose pose;
  bool trigger = false;  // reports contacts, never blocks a mover
  bool body = false;     // belongs to a rigid body or a character mover
  bool enabled = true;   // disabled shapes are kept but are out of the Bullet world
  uint32_t family = 0;   // shapes of one non-zero family (one body's) never meet
  ShapeOwner owner;
};

// One hit of a ray cast.
struct RayHit {
  ShapeId shape;
  ShapeOwner owner;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  bool trigger = false;
};

// A vertical capsule swept from one centre to another.
struct CapsuleCast {
  float radius = 0.5f;
  float height = 2.f;  // caps included
  glm::vec3 from{0.f};
  glm::vec3 to{0.f};
  ShapeId ignore;  // the caster's own shape; its family is passed through too
};

// The first solid a sweep touched.
struct SweepHit {
  ShapeId shape;
  float fraction = 1.f;  // of the way from `from` to `to`
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // out of the touched shape, towards the caster
};

// A solid a capsule overlaps: moving the capsule by normal * depth separates them.
struct Penetration {
  ShapeId shape;
  glm::vec3 normal{0.f};
  float depth = 0.f;
};

// Two shapes touching where one is a trigger and one is a body (possibly the same
// side: a body's trigger against scenery). `first` has the smaller slot index;
// both sides are told.
struct ContactPair {
  ShapeId first;
  ShapeId second;
  // False once either side was removed or disabled after the pair was reported.
  bool live() const { return first.valid() && second.valid(); }
};

}  // namespace eng
