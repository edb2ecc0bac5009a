#include "presentation/LowPassages.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {

constexpr float kLanes[] = {-6.f, 0.f, 6.f};
// Enough for two tunnels in view and a third found ahead; an older one is dropped first.
constexpr size_t kMostRemembered = 8;
// A runner this far above a passage's top is not going through it (the sky bonus lifts it far
// higher); a jump beside a tunnel stays well within it.
constexpr float kAbovePassage = 20.f;

float smoothstep(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

bool usable(const eng::Collider* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

void LowPassages::look(const glm::vec3& from, float ahead) {
  static thread_local std::vector<eng::RaycastHit> hits;
  for (float x : kLanes) {
    eng::Physics::raycastAll({x, from.y, from.z}, {0.f, 0.f, 1.f}, ahead, hits);
    for (const eng::RaycastHit& h : hits) {
      eng::Collider* c = h.collider;
      if (!c || !c->isTrigger() || c->gameObject()->tag() != "duckPlace") continue;
      if (std::any_of(found_.begin(), found_.end(),
                      [c](const Found& f) { return f.collider.get() == c; }))
        continue;
      if (found_.size() >= kMostRemembered) found_.erase(found_.begin());
      found_.push_back({c, false});
    }
  }
}

void LowPassages::runnerAt(const glm::vec3& feet, bool grounded, float margin) {
  if (!grounded) return;
  for (Found& f : found_) {
    const eng::Collider* c = f.collider.get();
    if (!usable(c)) continue;
    const eng::Bounds b = c->bounds();
    // Standing higher than the passage's top, along its length: on its roof.
    if (feet.y > b.max.y && feet.z >= b.min.z - margin && feet.z <= b.max.z + margin)
      f.runOver = true;
  }
}

float LowPassages::limit(float cameraZ, float freeY, float runnerY, const Fit& fit) {
  // Passages gone back to their pools, or left behind with their ramp, are forgotten.
  std::erase_if(found_, [&](const Found& f) {
    const eng::Collider* c = f.collider.get();
    return !usable(c) || cameraZ > c->bounds().max.z + fit.margin + fit.ramp;
  });
  float y = freeY;
  for (const Found& f : found_) {
    if (f.runOver) continue;
    const eng::Bounds b = f.collider->bounds();
    const float inside = b.min.y + fit.clearHeight;
    if (runnerY > b.max.y + kAbovePassage || freeY <= inside) continue;
    const float in = b.min.z - fit.margin, out = b.max.z + fit.margin;
    float down = 0.f;  // 1 under the roof, 0 where the passage does not reach
    if (cameraZ >= in && cameraZ <= out)
      down = 1.f;
    else if (fit.ramp > 0.f && cameraZ < in)
      down = smoothstep(1.f - (in - cameraZ) / fit.ramp);
    else if (fit.ramp > 0.f)
      down = smoothstep(1.f - (cameraZ - out) / fit.ramp);
    y = std::min(y, freeY + (inside - freeY) * down);
  }
  return y;
}
