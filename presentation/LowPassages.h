#pragma once
// The low passages on the runner's way (colliders tagged "duckPlace": a tunnel's open lanes),
// found by rays ahead of the runner and remembered until the camera is past them, and the
// highest the camera may be at a point of its way: under the passage's roof while it is in
// the passage, easing down before it and up after it. A camera that follows the runner from
// above and behind would otherwise fly into the roof, or look at it from above while the runner
// runs unseen beneath.
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace eng {
class Collider;
}

class LowPassages {
 public:
  // How the camera goes under a passage: at most `clearHeight` above the passage's floor inside
  // it (from `margin` before it to `margin` after it), easing between that and its own height
  // over `ramp` units of its way before and after.
  struct Fit {
    float clearHeight = 5.f;
    float ramp = 30.f;
    float margin = 2.f;
  };

  // Looks `ahead` units forward from `from` (a point a little above the runner's ground), in
  // each lane at that height, and remembers the passages met.
  void look(const glm::vec3& from, float ahead);
  // The height for a camera at `cameraZ` that would be at `freeY` without the passages, for a
  // runner whose centre is at `runnerY` (a runner far above a passage, in the sky, is not
  // limited by it). Forgets the passages the camera has left behind.
  float limit(float cameraZ, float freeY, float runnerY, const Fit& fit);
  // The runner's feet now, on the ground or not: a passage whose roof it stands on limits the
  // camera no more until the camera has left it behind (under the roof the camera would see the
  // roof's underside instead of the runner, and would go through the roof when the runner
  // drops off its end).
  void runnerAt(const glm::vec3& feet, bool grounded, float margin);
  // Forgets every passage (a run starts again elsewhere).
  void clear() { found_.clear(); }
  // Passages remembered now.
  size_t size() const { return found_.size(); }

 private:
  struct Found {
    eng::Ref<eng::Collider> collider;
    bool runOver = false;  // the runner has stood on its roof
  };
  std::vector<Found> found_;
};
