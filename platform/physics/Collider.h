#pragma once
// Base of the collider components: a shape placed by its object's transform,
// solid or a trigger. While enabled on an active object its shape is in the
// physics world; otherwise it is out of it and costs nothing per step.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/CollisionTypes.h"
#include "platform/physics/ShapeGeometry.h"

namespace eng {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  // Turns the collider into a trigger (or back); its contacts start afresh.
  void setTrigger(bool trigger);
  // Shape centre in the object's frame.
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);

  // Exact axis-aligned world bounds from the shape and the current transform.
  Bounds bounds() const;
  // The rigid body this collider moves with: on its object or an ancestor.
  Rigidbody* attachedRigidbody() const;
  // The shape in the physics world (invalid while never enabled).
  ShapeId shape() const { return shape_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<Collider>& b);

 protected:
  // The shape in the object's own frame, centre included.
  virtual ShapeGeometry localGeometry() const = 0;
  // Reports bad authored dimensions once, naming the object.
  virtual void validate() {}
  // Puts the shape into the world (movers make their own).
  virtual ShapeId createShape(PhysicsSystem& system, const ShapeDesc& desc);
  // Brings the shape to the transform after it moved.
  virtual void syncPose();
  // Puts the shape in or out of Bullet.
  virtual void setShapeEnabled(bool enabled);
  // The world is about to go away with the shape in it.
  virtual void worldEnding() {}
  // Subclasses call this after changing a dimension.
  virtual void geometryChanged();
  // Takes the shape out of the physics world for good.
  void release();
  // World pose of the owning object.
  Pose objectPose() const;
  PhysicsSystem* system() const { return system_; }
  void markSynced();

  bool isTrigger_ = false;
  glm::vec3 center_{0.f};

 private:
  friend class PhysicsSystem;

  PhysicsSystem* system_ = nullptr;
  ShapeId shape_;
  uint32_t syncedStamp_ = 0;
  int32_t liveIndex_ = -1;      // place in the system's list of colliders in the world
  int32_t attachedIndex_ = -1;  // place in the system's list of colliders with a shape
};

}  // namespace eng
