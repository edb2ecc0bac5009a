#include "platform/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/CollisionWorld.h"

namespace eng {

namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxDepenetrations = 4;
constexpr float kMinMove = 1e-5f;
constexpr float kMinRadius = 1e-3f;
// Sweeps reach this far past the skin, so a capsule resting exactly at the skin
// gap still finds what it rests on.
constexpr float kContactSlop = 5e-3f;
// Steepest approach for which the skin gap is measured across the surface.
constexpr float kMinApproachCos = 0.2f;

// A ray straight down against a box, exactly (slabs in the box's frame); the
// general ray test is an iterative approximation that can be off by a few hundredths.
bool exactBoxHit(const WorldShape& box, const glm::vec3& origin, float& distance,
                 glm::vec3& normal) {
  const glm::quat inv = glm::inverse(box.rotation);
  const glm::vec3 o = inv * (origin - box.center);
  const glm::vec3 d = inv * glm::vec3(0.f, -1.f, 0.f);
  float tNear = -1e30f, tFar = 1e30f;
  int axis = -1;
  float sign = 0.f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-8f) {
      if (std::fabs(o[i]) > box.halfExtents[i]) return false;
      continue;
    }
    float t1 = (-box.halfExtents[i] - o[i]) / d[i];
    float t2 = (box.halfExtents[i] - o[i]) / d[i];
    float s = -1.f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.f;
    }
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
      sign = s;
    }
    tFar = std::min(tFar, t2);
  }
  if (axis < 0 || tNear > tFar || tNear < 0.f) return false;
  glm::vec3 n(0.f);
  n[axis] = sign;
  distance = tNear;
  normal = box.rotation * n;
  return true;
}

bool finite3(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

CharacterMotorSettings sanitized(CharacterMotorSettings s) {
  s.radius = std::max(std::fabs(s.radius), kMinRadius);
  s.height = std::max(std::fabs(s.height), 2.f * s.radius);
  s.skinWidth = std::max(s.skinWidth, 0.f);
  s.stepOffset = std::max(s.stepOffset, 0.f);
  s.slopeLimit = std::clamp(s.slopeLimit, 0.f, 180.f);
  if (!finite3(s.center)) s.center = glm::vec3(0.f);
  return s;
}

ShapeDesc capsuleDesc(const CharacterMotorSettings& s, const glm::vec3& position,
                      const ShapeOwner& owner, uint32_t family) {
  ShapeDesc d;
  d.family = family;
  // The centre goes into the pose, so that moving it is not a change of shape.
  d.geometry = ShapeGeometry::capsule({0, 0, 0}, s.radius, s.height, 1);
  d.pose.position = position + s.center;
  d.body = true;
  d.owner = owner;
  return d;
}

}  // namespace

CharacterMotor::CharacterMotor(CollisionWorld& world, const CharacterMotorSettings& settings,
                               const ShapeOwner& owner, uint32_t family)
    : world_(world), settings_(sanitized(settings)) {
  cosSlope_ = std::cos(glm::radians(settings_.slopeLimit));
  shape_ = world_.add(capsuleDesc(settings_, position_, owner, family));
}

CharacterMotor::~CharacterMotor() { world_.remove(shape_); }

void CharacterMotor::setSettings(const CharacterMotorSettings& settings) {
  const CharacterMotorSettings old = settings_;
  settings_ = sanitized(settings);
  cosSlope_ = std::cos(glm::radians(settings_.slopeLimit));
  if (settings_.radius != old.radius || settings_.height != old.height)
    world_.setGeometry(shape_,
                       ShapeGeometry::capsule({0, 0, 0}, settings_.radius, settings_.height, 1));
  if (settings_.center != old.center) syncShape();
}

void CharacterMotor::setPosition(const glm::vec3& position) {
  if (!finite3(position)) {
    Log::warn("physics: character mover refused a non-finite position");
    return;
  }
  position_ = position;
  syncShape();
}

void CharacterMotor::setEnabled(bool enabled) {
  enabled_ = enabled;
  world_.setEnabled(shape_, enabled);
}

const Bounds& CharacterMotor::bounds() const { return world_.bounds(shape_); }

void CharacterMotor::syncShape() {
  Pose p;
  p.position = capsuleCenter();
  world_.setPose(shape_, p);
}

uint8_t CharacterMotor::move(const glm::vec3& displacement) {
  if (!enabled_) return kCollidedNone;
  if (!finite3(displacement)) {
    Log::warn("physics: character mover refused a non-finite displacement");
    return flags_;
  }
  const bool wasGrounded = grounded_;
  flags_ = kCollidedNone;
  grounded_ = false;
  groundNormal_ = glm::vec3(0.f, 1.f, 0.f);

  glm::vec3 center = capsuleCenter();
  depenetrate(center);

  const glm::vec3 horizontal(displacement.x, 0.f, displacement.z);
  const bool sideways = glm::length(horizontal) > kMinMove;
  // Lift by the step height before walking and put it back after, so low ledges are climbed.
  const float step =
      (wasGrounded && sideways && displacement.y <= 0.f) ? settings_.stepOffset : 0.f;

  float raised = 0.f;
  const float up = std::max(displacement.y, 0.f) + step;
  if (up > kMinMove)
    raised = slide(center, glm::vec3(0.f, up, 0.f), Pass::Up, displacement.y > 0.f);
  if (sideways) slide(center, horizontal, Pass::Side, false);
  const float down = std::max(-displacement.y, 0.f) + (step > 0.f ? raised : 0.f);
  const float beforeDownY = center.y;
  if (down > kMinMove) slide(center, glm::vec3(0.f, -down, 0.f), Pass::Down, false);
  if (!grounded_ && displacement.y <= 0.f && (wasGrounded || down > kMinMove)) {
    const float reach =
        std::max(down, wasGrounded ? settings_.stepOffset : 0.f) + settings_.skinWidth;
    snapToGround(center, beforeDownY, reach);
  }

  position_ = center - settings_.center;
  syncShape();
  return flags_;
}

void CharacterMotor::snapToGround(glm::vec3& center, float fromY, float maxDrop) {
  // Capsule sweeps against very long boxes (a whole track piece's ground) can stop a
  // little short; a ray straight down is exact, so a runner that was on the ground
  // and is still within reach of it keeps its contact instead of popping up.
  // The ray starts where the downward pass started (well inside the capsule), so a sweep
  // that passed through a thin ground, or a capsule that sank, still finds the top face.
  const float lift = std::max(settings_.radius, 0.1f);
  const glm::vec3 origin(center.x, fromY - settings_.height * 0.5f + lift, center.z);
  world_.raycastSolids(origin, glm::vec3(0.f, -1.f, 0.f), maxDrop + lift + settings_.skinWidth,
                       probeHits_);
  for (const RayHit& h : probeHits_) {
    if (h.trigger || h.shape == shape_) continue;
    float distance = h.distance;
    glm::vec3 normal = h.normal;
    const WorldShape& ws = world_.worldShape(h.shape);
    if (ws.kind == ShapeKind::Box && !exactBoxHit(ws, origin, distance, normal)) continue;
    if (normal.y < cosSlope_) continue;
    const float drop = distance - lift - settings_.skinWidth;
    if (drop > maxDrop) break;
    center.y = fromY - drop;
    grounded_ = true;
    groundNormal_ = normal;
    flags_ |= kCollidedBelow;
    break;
  }
}

void CharacterMotor::depenetrate(glm::vec3& center) {
  Penetration found[4];
  for (int i = 0; i < kMaxDepenetrations; ++i) {
    const int n =
        world_.capsulePenetrations(settings_.radius, settings_.height, center, shape_, found, 4);
    if (n == 0) return;
    const Penetration* deepest = std::max_element(
        found, found + n,
        [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
    center += deepest->normal * (deepest->depth + settings_.skinWidth);
  }
}

void CharacterMotor::note(const SweepHit& hit, Pass pass, bool rising) {
  const bool walkable = hit.normal.y >= cosSlope_;
  switch (pass) {
    case Pass::Up:
      // Lifting for a step and meeting a low ceiling is not a hit from above.
      if (rising) flags_ |= kCollidedAbove;
      break;
    case Pass::Side:
      flags_ |= walkable ? kCollidedBelow : kCollidedSides;
      break;
    case Pass::Down:
      flags_ |= kCollidedBelow;
      if (walkable) {
        grounded_ = true;
        groundNormal_ = hit.normal;
      }
      break;
  }
}

// Collide and slide: move until the first solid (keeping the skin gap), then
// spend what is left along the surface. Returns the distance covered.
float CharacterMotor::slide(glm::vec3& center, glm::vec3 motion, Pass pass, bool rising) {
  const glm::vec3 start = center;
  const glm::vec3 intended = motion;
  const float skin = settings_.skinWidth;
  glm::vec3 lastNormal(0.f);
  for (int i = 0; i < kMaxSlides; ++i) {
    const float len = glm::length(motion);
    if (len < kMinMove) break;
    const glm::vec3 dir = motion / len;
    CapsuleCast cast;
    cast.radius = settings_.radius;
    cast.height = settings_.height;
    cast.from = center;
    const float reach = len + skin + kContactSlop;
    cast.to = center + dir * reach;
    cast.ignore = shape_;
    SweepHit hit;
    if (!world_.sweepCapsule(cast, hit)) {
      center += motion;
      break;
    }
    // Stop where the gap across the surface is the skin width.
    const float approach = std::max(-glm::dot(dir, hit.normal), kMinApproachCos);
    const float travel = std::clamp(hit.fraction * reach - skin / approach, 0.f, len);
    center += dir * travel;
    note(hit, pass, rising);

    glm::vec3 n = hit.normal;
    const bool walkable = n.y >= cosSlope_;
    if (pass == Pass::Up || (pass == Pass::Down && walkable)) break;
    if (pass == Pass::Side && !walkable) {
      // Walls keep a sideways slide level instead of lifting the capsule.
      n.y = 0.f;
      if (glm::length(n) < 1e-4f) break;
      n = glm::normalize(n);
    }
    glm::vec3 rest = dir * (len - travel);
    rest -= n * glm::dot(rest, n);
    if (i > 0 && glm::dot(rest, lastNormal) < 0.f) {
      // Wedged between two surfaces: only the crease between them is free.
      glm::vec3 crease = glm::cross(lastNormal, n);
      const float c2 = glm::dot(crease, crease);
      rest = c2 > 1e-8f ? crease * (glm::dot(rest, crease) / c2) : glm::vec3(0.f);
    }
    if (glm::dot(rest, intended) <= 0.f) break;  // never walk back against the request
    lastNormal = n;
    motion = rest;
  }
  return glm::length(center - start);
}

}  // namespace eng
