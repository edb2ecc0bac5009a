#pragma once
#include <vector>
// The character mover's algorithm on a CollisionWorld: an upright capsule moved
// by a displacement that slides along solid shapes, steps up low ledges and
// reports what it touched. Triggers never block it. Steady moves allocate nothing.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/Bounds.h"
#include "platform/physics/CollisionTypes.h"

namespace eng {

class CollisionWorld;

// Which parts of the capsule touched something during the last move.
enum CollisionFlag : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

// World-space capsule settings (the owner applies its own scale first).
struct CharacterMotorSettings {
  float height = 2.f;  // caps included; never less than two radii
  float radius = 0.5f;
  glm::vec3 center{0.f};    // capsule centre relative to the mover's position
  float skinWidth = 0.08f;  // gap kept between the capsule and solids
  float stepOffset = 0.3f;  // ledges up to this height are climbed
  float slopeLimit = 45.f;  // degrees; steeper surfaces are walls
};

class CharacterMotor {
 public:
  // Registers the mover's capsule in `world` as a body (it takes part in trigger
  // contacts); shapes of `family` neither block it nor meet it.
  explicit CharacterMotor(CollisionWorld& world, const CharacterMotorSettings& settings = {},
                          const ShapeOwner& owner = {}, uint32_t family = 0);
  ~CharacterMotor();
  CharacterMotor(const CharacterMotor&) = delete;
  CharacterMotor& operator=(const CharacterMotor&) = delete;

  // Changes the capsule; a larger capsule is not moved out of what it now overlaps
  // until the next move.
  void setSettings(const CharacterMotorSettings& settings);
  const CharacterMotorSettings& settings() const { return settings_; }

  // Places the mover without collision.
  void setPosition(const glm::vec3& position);
  const glm::vec3& position() const { return position_; }
  glm::vec3 capsuleCenter() const { return position_ + settings_.center; }

  // Moves by `displacement` with collision; returns the CollisionFlag bits.
  uint8_t move(const glm::vec3& displacement);
  // True when the last move ended on a surface below within the slope limit.
  bool isGrounded() const { return grounded_; }
  uint8_t collisionFlags() const { return flags_; }
  // Normal of the ground found by the last move (up when none was).
  const glm::vec3& groundNormal() const { return groundNormal_; }

  // A disabled mover ignores moves and is out of the world.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  // Exact world bounds of the capsule.
  const Bounds& bounds() const;
  ShapeId shape() const { return shape_; }

 private:
  void snapToGround(glm::vec3& center, float fromY, float maxDrop);
  enum class Pass { Up, Side, Down };
  void depenetrate(glm::vec3& center);
  float slide(glm::vec3& center, glm::vec3 motion, Pass pass, bool rising);
  void note(const SweepHit& hit, Pass pass, bool rising);
  void syncShape();

  CollisionWorld& world_;
  CharacterMotorSettings settings_;
  ShapeId shape_;
  std::vector<RayHit> probeHits_;  // reused by the ground probe
  glm::vec3 position_{0.f};
  glm::vec3 groundNormal_{0.f, 1.f, 0.f};
  float cosSlope_ = 0.7071f;
  uint8_t flags_ = kCollidedNone;
  bool grounded_ = false;
  bool enabled_ = true;
};

}  // namespace eng
