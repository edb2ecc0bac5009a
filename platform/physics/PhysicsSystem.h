#pragma once
// The physics of one engine: the collision world its colliders live in. After
// every fixed step it brings moved colliders up to date, finds the trigger
// contacts and tells both objects of each pair (exits first, then enters).
// Made on first use by the first collider of an engine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/physics/CollisionTypes.h"

namespace eng {

class Collider;
class CollisionWorld;
class Transform;
class Component;
class Engine;
class GameObject;

class PhysicsSystem : public EngineSystem {
 public:
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The physics of `engine`, made and added to its systems on first use.
  static PhysicsSystem& of(Engine& engine);
  // The physics of `engine` if it has any.
  static PhysicsSystem* find(const Engine& engine);
  // Ends the physics of a live engine; colliders still alive are cut loose.
  static void release(Engine& engine);

  // The collision world (made when the first collider arrives).
  CollisionWorld& world();
  // Colliders whose shapes are in the world now.
  size_t activeColliderCount() const { return live_.size(); }

  // Brings every moved collider's shape to its transform.
  void syncTransforms();
  void afterFixedStep() override;
  // Re-evaluates which body each collider at and below `root` belongs to.
  void refreshBodies(GameObject& root);
  // A rigid body or character mover arrives on `object` (at its awake) or leaves it (at its
  // destruction); the colliders at and below it are re-evaluated.
  void addBody(GameObject& object);
  void removeBody(GameObject& object);
  // The collider a shape stands for.
  Collider* colliderOf(ShapeId shape) const;

 private:
  friend class Collider;
  struct BodyInfo {
    bool body = false;
    uint32_t family = 0;
  };
  PhysicsSystem() = default;
  // The nearest body at or above the collider: one look per ancestor, however many
  // components each one holds.
  BodyInfo bodyOf(const Collider& c) const;
  void enable(Collider& c);
  void disable(Collider& c);
  void remove(Collider& c);
  void unlist(Collider& c);
  void unattach(Collider& c);
  void deliver(const ContactPair& pair, bool enter);
  void releaseWorldIfUnused();
  void detachAll();

  std::unique_ptr<CollisionWorld> world_;
  // Colliders in the world, for the per-step sync: with their transform and the stamp last
  // synced side by side, so that the walk reads no collider that has not moved.
  struct Live {
    Collider* collider;
    const Transform* transform;
    uint32_t syncedStamp;
  };
  std::vector<Live> live_;
  std::vector<Collider*> attached_;  // colliders holding a shape, in or out of the world
  bool dispatching_ = false;
  std::vector<Collider*> scratch_;
  // How many bodies each object holds, by its handle (slot and generation), so that an entry
  // left by an object freed without hooks can never be taken for a new object.
  std::unordered_map<uint64_t, uint32_t> bodies_;
};

}  // namespace eng
