/*
 * Positions follow from how far the runner is ahead of this object along z. awake records the
 * authored local z of the floor and the scenery, onEnable restores it for each new bonus, and
 * fixedUpdate moves the floor along and sends passed scenery ahead.
 */
#include "pickups/SkyRoad.h"

#include "platform/core/GameObject.h"
#include "runner/Controller.h"

namespace {
void setLocalZ(eng::GameObject& o, float z) {
  glm::vec3 p = o.transform().localPosition();
  p.z = z;
  o.transform().setLocalPosition(p);
}
}  // namespace

void SkyRoad::awake() {
  if (eng::GameObject* f = floor.get()) floorZ_ = f->transform().localPosition().z;
  for (const eng::Ref<eng::GameObject>& holder : scenery)
    if (eng::GameObject* h = holder.get())
      for (eng::Transform* c : h->transform().children())
        authored_.push_back({c->gameObject(), c->localPosition().z});
}

void SkyRoad::onEnable() {
  if (eng::GameObject* f = floor.get()) setLocalZ(*f, floorZ_);
  for (const Placed& p : authored_)
    if (eng::GameObject* o = p.object.get()) setLocalZ(*o, p.z);
}

void SkyRoad::fixedUpdate() {
  Controller* c = Controller::Instance();
  eng::GameObject* runner = c ? c->player.get() : nullptr;
  if (!runner) return;
  // How far the runner has come along the stage since it was put down at its start.
  const float along = runner->transform().position().z - transform().position().z;
  // Computed from the authored z each step, not added up, so no error builds up.
  if (eng::GameObject* f = floor.get(); f && along > 0.f) setLocalZ(*f, floorZ_ + along);
  if (period <= 0.f) return;
  for (const Placed& p : authored_) {
    eng::GameObject* o = p.object.get();
    if (!o) continue;
    const float z = o->transform().localPosition().z;
    // With period 640 and behind 40, a runner 100 along sends a piece at 50 (below 60) to 690. A
    // piece moves one period per step at most.
    if (z < along - behind) {
      setLocalZ(*o, z + period);
      o->transform().teleported();  // put ahead, not swept past the runner
    }
  }
}

void SkyRoad::describe(eng::TypeBuilder<SkyRoad>& b) {
  b.field<&SkyRoad::floor>("floor")
      .field<&SkyRoad::scenery>("scenery")
      .field<&SkyRoad::period>("period")
      .field<&SkyRoad::behind>("behind");
}
