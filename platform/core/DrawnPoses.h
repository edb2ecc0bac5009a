#pragma once
// Where what the fixed steps move is drawn. Fixed steps come at their own rate (50 a second)
// and frames at the display's, so most frames fall between two steps: drawn as the last step
// left them, moving things would stand still in a frame without a step and leap in one with
// two. So every transform that a fixed step moves is kept here with its pose from before that
// step, and a frame draws it between the two, as far along as the frame's time is past the
// step. Motion then advances evenly in every frame, one step behind the game's own state,
// which stays exactly as the steps left it: only the renderer (through show/restore) and
// callers of Transform::drawnPosition see the drawn pose.
//
// The rules, applied by Transform's setters:
// - a fixed step's first write to a shown transform records its pose before the step;
// - after each step, what that step did not move is dropped: it is drawn where it is;
// - a write between steps (a frame's Update, a routine, a tween) moves the drawn pose with it,
//   so what changes at the frame's time is seen at once and a relative move keeps the pace;
// - a jump is drawn where it lands, not swept there: a transform shown (activated) or given
//   a new parent during the step, one marked with Transform::teleported(), or one that went
//   further than kJumpDistance in one step.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace eng {

class Transform;
struct TimeState;

class DrawnPoses {
 public:
  // Further than this in one fixed step (2500 units a second) is a jump, whatever moved it.
  static constexpr float kJumpDistance = 50.f;

  explicit DrawnPoses(const TimeState& time) : time_(time) {}
  DrawnPoses(const DrawnPoses&) = delete;
  DrawnPoses& operator=(const DrawnPoses&) = delete;

  // How far the frame's time is past the last fixed step, in steps: 0 draws the pose before
  // the step, 1 the pose after it.
  float fraction() const;
  // Transforms the last fixed step moved (and the frame has not dropped since).
  size_t size() const { return entries_.size(); }
  bool kept(const Transform& t) const;

  // Puts every kept transform at its drawn pose, and back exactly as it was: the renderer looks
  // at the scene between the two. Nothing may move a transform in between.
  void show();
  void restore();
  bool shown() const { return shown_; }
  // The world matrix of `t` as drawn in this frame.
  glm::mat4 drawnLocalToWorld(const Transform& t) const;

  // The engine's call after every fixed step.
  void afterFixedStep();

  // Transform's and GameObject's calls; `to` is the value about to be written.
  void beforePosition(Transform& t, const glm::vec3& to);
  void beforeRotation(Transform& t, const glm::quat& to);
  void beforeScale(Transform& t, const glm::vec3& to);
  void shownOrHidden(Transform& t, bool shown);
  void jumped(Transform& t);
  void forget(Transform& t);
  // Keeps nothing (the engine's teardown, before its objects go).
  void clear();

 private:
  struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    bool operator==(const Pose&) const = default;
  };
  struct Entry {
    Transform* transform = nullptr;
    Pose from;          // before the step that last moved it, shifted by moves since
    int movedStep = 0;  // the fixed step that last moved it
  };

  static Pose poseOf(const Transform& t);
  static void put(Transform& t, const Pose& p);
  Pose drawnPose(const Entry& e, const Pose& now) const;
  // Keeps `t` (a step is about to move it), recording its pose if this step has not yet.
  void stepWrite(Transform& t);
  void remove(size_t index);

  const TimeState& time_;
  std::vector<Entry> entries_;
  std::vector<Pose> held_;  // each kept transform's own pose while show() has it drawn
  bool shown_ = false;
};

}  // namespace eng
