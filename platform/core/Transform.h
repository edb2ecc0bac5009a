#pragma once
// Position, rotation and scale of a GameObject, local to its parent, with the
// ordered list of children. World values are cached and recomputed on demand.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace eng {

class DrawnPoses;
class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const { return children_[index]; }
  int siblingIndex() const;

  // Re-parent; with keepWorld the world pose stays as it was.
  void setParent(Transform* parent, bool keepWorld = true);
  // Finds a descendant by slash-separated path of names ("movingMesh/obstacle"), inactive included.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform* ancestor) const;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  // Euler angles in degrees, applied roll (z), then pitch (x), then yaw (y).
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Grows every time this transform or an ancestor moves; systems that mirror
  // world poses (physics, rendering) compare it with what they saw last, and read the
  // world pose before they record it.
  uint32_t changeStamp() const { return changeStamp_; }
  // Grows every time an object or a component joins or leaves this transform's subtree (an
  // object made, copied, moved, queued for destruction or destroyed; a component added or
  // removed): what is read from the subtree's shape (its objects and components) can be kept
  // while it stands still. Poses, names, tags and active flags do not move it.
  uint32_t structureStamp() const { return structureStamp_; }

  // Where this object is drawn in the current frame: between its poses before and after the
  // last fixed step when that step moved it or an ancestor, else where it is (DrawnPoses).
  // For what follows a moving thing on screen (the camera); game logic reads position().
  glm::vec3 drawnPosition() const { return glm::vec3(drawnLocalToWorld()[3]); }
  glm::mat4 drawnLocalToWorld() const;
  // Says that the move just made was a jump (a reset, a lift to another stage, a pooled copy
  // put elsewhere): the object is drawn where it landed, not swept there from where it was.
  void teleported();

 private:
  friend class GameObject;
  friend class Engine;
  friend class DrawnPoses;
  void invalidate();
  void detachFromParent();
  // Moves the structure stamp of this transform and of each of its ancestors.
  void noteStructureChange();
  // The engine's drawn poses when a write must be noted there (a fixed step is running, or
  // the last one moved this transform); null otherwise, which is nearly always.
  DrawnPoses* drawnPoses() const;

  // What of the world pose is out of date: the matrix, and the position and rotation
  // kept on their own (read far more often than the whole matrix is needed).
  enum : uint8_t { kMatrixStale = 1, kPositionStale = 2, kRotationStale = 4, kAllStale = 7 };

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t structureStamp_ = 0;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  // Beside the local pose, which every write touches: the drawn poses read them on each one.
  int32_t drawnSlot_ = -1;  // place among the drawn poses' kept transforms, -1 when not kept
  int32_t jumpStep_ = -1;   // the fixed step in which this transform last jumped
  mutable glm::mat4 world_{1.f};
  mutable glm::vec3 worldPosition_{0.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable uint8_t stale_ = kAllStale;
  uint32_t changeStamp_ = 1;
};

// Rotation helpers in the world's convention (left-handed, degrees).
glm::quat eulerDegrees(const glm::vec3& degrees);
glm::quat yawDegrees(float degrees);

}  // namespace eng
