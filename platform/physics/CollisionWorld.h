#pragma once
// Bullet's collision world (no dynamics) holding the engine's box, capsule and
// sphere shapes. Disabled shapes stay registered here but are out of Bullet, so
// parked objects cost nothing per step. Trigger contacts are collected by
// updateContacts() after a step and read back as entered/exited pairs. The mover's
// queries (sweeps, overlaps, the ground probe) look only at the shapes that can block
// it, kept apart from the many triggers (coins) with their exact bounds.
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/physics/CollisionTypes.h"
#include "platform/physics/ShapeGeometry.h"

class btCollisionWorld;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;

namespace eng {

class BulletShape;

class CollisionWorld {
 public:
  CollisionWorld();
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  // Adds a shape; it joins Bullet at once when enabled.
  ShapeId add(const ShapeDesc& desc);
  // Removes a shape; its contacts end without an exit.
  void remove(ShapeId id);
  // True while `id` names a shape of this world.
  bool contains(ShapeId id) const;

  // Moves a shape (non-finite poses are refused with a warning).
  void setPose(ShapeId id, const Pose& pose);
  // Changes a shape's kind or dimensions.
  void setGeometry(ShapeId id, const ShapeGeometry& geometry);
  // Puts a shape in or out of Bullet; leaving drops its contacts without an exit.
  void setEnabled(ShapeId id, bool enabled);
  // Changes the trigger and body flags; the shape's contacts start afresh.
  void setFlags(ShapeId id, bool trigger, bool body);
  // Changes the family; the shape's contacts start afresh.
  void setFamily(ShapeId id, uint32_t family);
  void setOwner(ShapeId id, const ShapeOwner& owner);

  const Pose& pose(ShapeId id) const;
  const ShapeGeometry& geometry(ShapeId id) const;
  // The shape in world space, scale applied.
  const WorldShape& worldShape(ShapeId id) const;
  // Exact axis-aligned world bounds (no Bullet margins).
  const Bounds& bounds(ShapeId id) const;
  bool isEnabled(ShapeId id) const;
  bool isTrigger(ShapeId id) const;
  bool isBody(ShapeId id) const;
  uint32_t family(ShapeId id) const;
  ShapeOwner owner(ShapeId id) const;
  // The shape a Bullet object stands for (invalid for objects of no shape).
  ShapeId idOf(const btCollisionObject* object) const;

  // Finds the trigger pairs touching now and compares with the previous call.
  void updateContacts();
  // Pairs that began touching in the last updateContacts().
  std::span<const ContactPair> entered() const { return entered_; }
  // Pairs that stopped touching in the last updateContacts().
  std::span<const ContactPair> exited() const { return exited_; }
  // Number of trigger pairs touching as of the last updateContacts().
  size_t contactCount() const { return current_.size(); }
  // True when the pair touched as of the last updateContacts().
  bool touching(ShapeId a, ShapeId b) const;

  // Every shape the ray meets within maxDist, nearest first, triggers included.
  std::vector<RayHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDist) const;
  // As above, into `out` (cleared first) so that callers can reuse its storage.
  void raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDist,
                  std::vector<RayHit>& out) const;
  // As raycastAll, but only the enabled non-trigger shapes are looked at and reported.
  void raycastSolids(const glm::vec3& origin, const glm::vec3& direction, float maxDist,
                     std::vector<RayHit>& out) const;
  // Sweeps a vertical capsule against enabled non-trigger shapes; true on a hit.
  bool sweepCapsule(const CapsuleCast& cast, SweepHit& hit) const;
  // Solids a vertical capsule at `center` overlaps, up to `max` of them; `ignore`
  // and its family are left out.
  int capsulePenetrations(float radius, float height, const glm::vec3& center, ShapeId ignore,
                          Penetration* out, int max) const;

  // Shapes registered, and of those the ones inside Bullet.
  size_t shapeCount() const { return liveCount_; }
  size_t activeCount() const;
  // Enabled non-trigger shapes (those the mover's queries look at).
  size_t blockerCount() const { return blockers_.size(); }

 private:
  struct Entry;
  struct Bullet;
  Entry* find(ShapeId id) const;
  const Entry& entryOrEmpty(ShapeId id) const;
  void enter(Entry& e);
  void leave(Entry& e);
  void rebuild(Entry& e);
  void refilter(Entry& e);
  void dropContacts(uint32_t index);
  void addBlocker(Entry& e);
  void removeBlocker(Entry& e);
  // Calls visit(entry) for every blocker whose bounds meet `box`, in list order; stops
  // when visit returns false.
  template <class Visit>
  void forBlockersIn(const Bounds& box, Visit visit) const;

  std::unique_ptr<Bullet> bt_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<uint32_t> free_;
  std::unique_ptr<Entry> empty_;
  size_t liveCount_ = 0;
  uint32_t nextGeneration_ = 1;
  std::vector<uint64_t> current_;
  std::vector<uint64_t> next_;
  std::vector<ContactPair> entered_;
  std::vector<ContactPair> exited_;
  // The enabled non-trigger shapes by entry index, with their exact bounds side by side
  // (a short list scanned whole is cheaper here than a tree of them).
  std::vector<uint32_t> blockers_;
  std::vector<Bounds> blockerBounds_;
};

}  // namespace eng
