#include "obstacles/DecorAnimation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void DecorAnimation::awake() {
  player = gameObject()->engine()->find("Player");
  animator = gameObject()->getComponent<eng::Animator>();
  if (eng::Animator* a = animator.get())
    a->setEnabled(false);
  else
    eng::Log::warn("DecorAnimation on \"" + gameObject()->name() +
                   "\": no Animator on the same object; the decor cannot play");
  decorAnimations.push_back(this);
}

void DecorAnimation::play() {
  active = true;
  eng::Animator* a = animator.get();
  if (!a) return;
  a->setEnabled(true);
  if (a->gameObject()->activeInHierarchy()) a->play(animName, 0, eng::Random::range(0.f, 3.f));
}

void DecorAnimation::stop() {
  active = false;
  if (eng::Animator* a = animator.get()) a->setEnabled(false);
}

void DecorAnimation::fixedUpdate() {
  if (!active) return;
  eng::GameObject* p = player.get();
  if (!p) return;
  const glm::vec3 to = p->transform().position() - transform().position();
  if (glm::dot(to, to) < 1e-8f) return;
  const glm::vec3 dir = glm::normalize(to);
  // Forward is +z; straight up or down keeps the world's z as the up reference.
  const glm::vec3 up = std::fabs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  transform().setRotation(glm::quatLookAtLH(dir, up));
}

void DecorAnimation::activeTrackDecors(const std::string& trackID, bool active) {
  // Called each time a piece is laid or recycled: walk the list in place (a copy would
  // allocate on every piece). By index, so that decor made meanwhile cannot upset the walk.
  for (size_t i = 0; i < decorAnimations.size(); ++i) {
    DecorAnimation* d = decorAnimations[i].get();
    if (!d || !sameIgnoringCase(d->trackID, trackID)) continue;
    if (active)
      d->play();
    else
      d->stop();
  }
}

void DecorAnimation::describe(eng::TypeBuilder<DecorAnimation>& b) {
  b.field<&DecorAnimation::trackID>("trackID")
      .field<&DecorAnimation::animName>("animName")
      .field<&DecorAnimation::active>("active")
      .op<&DecorAnimation::play>("play")
      .op<&DecorAnimation::stop>("stop");
}
