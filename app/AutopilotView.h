#pragma once
// What the autopilot sees of a run, read from the scene each frame as a player reads the
// screen: the runner (where it is, how fast, whether it is in the air, rolling or changing
// lane) and what lies ahead on the laid pieces under "TracksRoot": the solid colliders tagged
// "obstacle" of the objects placed on them, the surfaces tagged "ground" it can run on (bale
// tops, ramps), and the enemies with their zones. Nothing here changes the game.
//
// Obstacles are kept in the runner's own terms: for each one, the span of runner z over which
// the runner's trigger capsule would overlap it. A moving obstacle comes towards the runner at
// `speed` times its pace, so that span is where the two would meet, shrunk by 1 + speed.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/physics/Bounds.h"

namespace eng {
class Engine;
}

struct RunnerSeen {
  bool present = false;  // a runner to play with
  bool inPlay = false;   // the game state is the running one
  glm::vec3 position{0.f};
  float speed = 40.f;
  float verticalSpeed = 0.f;
  bool grounded = true;
  bool jumping = false, falling = false, rolling = false;
  // Seconds of roll left: the game does not show it, so the view assumes the roll is about to
  // end; the autopilot, which knows when its own roll began, says better.
  float rollLeft = 0.05f;
  bool karate = false;     // a kick is under way (it knocks out enemies in the lane)
  int laneTarget = 0;      // the lane of the last lane change (trackIndexTarget)
  float lanePosition = 0;  // where the lane tween stands, in lane units
  float steerX = 0;        // the x the runner is steered towards
  float radius = 0.79f;    // of its trigger capsule
  // Top of the trigger capsule above the feet when standing: the character's own until the
  // first roll ends, then the runner's.
  float standingTop = 4.25f;
  float laneChangeTime = 0.29f;
  float gravity = 100.f, jumpHeight = 10.f;
};

struct EnemySeen {
  glm::vec3 position{0.f};
  int lane = 0;
  eng::Bounds zone;  // where a tap starts a kick
};

struct Hazard {
  float x0, x1, y0, y1;  // world extent across and up
  float z0, z1;          // runner z over which the capsule overlaps it (its radius included)
  int enemy = -1;        // index into enemies when it is an enemy's blocking collider
  bool moving = false;
};

// A surface to run on: the top face of a box collider, possibly tilted (a ramp).
struct Floor {
  glm::vec3 corner;  // one corner of the top face
  glm::vec3 u, v;    // its two edges from that corner
  float zMin, zMax;
  // Height of the face at (x, z), or false when (x, z) is not over it.
  bool heightAt(float x, float z, float& y) const;
};

class TrackObject;
class MovingObstacle;
class CharacterObstacle;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// What a laid piece holds that the view reads, found by walking the piece once and kept while
// the piece's structure stamp stands still (pieces are laid, then pooled and laid again): the
// placed objects with their parts, and the colliders under each in the order of a walk. What
// changes from frame to frame (active flags, tags, poses, enabled states) is read each frame.
struct PieceShape {
  uint32_t slot = 0, generation = 0;  // the piece's handle
  uint32_t stamp = 0;                 // its structure stamp when walked
  // A child of the piece in order: one of the objects placed on it (object set), or a part of
  // the piece's own (object null); `first`, `count`: its colliders.
  struct Entry {
    eng::GameObject* object = nullptr;
    TrackObject* trackObject = nullptr;
    MovingObstacle* mover = nullptr;
    CharacterObstacle* enemy = nullptr;
    eng::Collider* zone = nullptr;  // the enemy's "trigger" child's collider
    uint32_t first = 0, count = 0;
  };
  std::vector<Entry> entries;
  std::vector<eng::Collider*> colliders;
};

struct AutopilotView {
  RunnerSeen runner;
  std::vector<Hazard> hazards;  // sorted by z0
  std::vector<EnemySeen> enemies;
  std::vector<Floor> floors;
  // Looks at the scene as it stands: obstacles between the runner and `ahead` units in front.
  void look(eng::Engine& engine, float ahead);
  // The shape of `piece`, walked again when it changed since it was last walked.
  const PieceShape& shapeOf(eng::GameObject& piece);

 private:
  std::vector<PieceShape> shapes_;
};
