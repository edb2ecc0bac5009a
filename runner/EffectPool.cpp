#include "runner/EffectPool.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TemplateReset.h"
#include "platform/tween/TweenComponent.h"
#include "runner/EffetcController.h"

using eng::GameObject;

eng::GameObject* EffectPool::holder(eng::Engine& engine) {
  if (GameObject* h = holder_.get()) return h;
  // A scene root of its own, kept inactive (and at the origin): copies below it are parked.
  GameObject* h = engine.createObject("EffectPool");
  h->setActive(false);
  holder_ = h;
  return h;
}

eng::GameObject* EffectPool::make(eng::Engine& engine, GameObject& tmpl, GameObject& parked) {
  GameObject* copy =
      engine.instantiate(tmpl, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), &parked);
  if (!copy) return nullptr;
  if (EffetcController* fx = copy->getComponent<EffetcController>()) fx->keepIn(&parked, &tmpl);
  return copy;
}

void EffectPool::prepare(eng::Engine& engine, GameObject& tmpl, int count) {
  GameObject* parked = holder(engine);
  for (int i = 0; i < count; ++i)
    if (!make(engine, tmpl, *parked)) return;
}

eng::GameObject* EffectPool::takeIdle(const GameObject& tmpl) {
  GameObject* parked = holder_.get();
  if (!parked) return nullptr;
  for (eng::Transform* t : parked->transform().children()) {
    GameObject* copy = t->gameObject();
    EffetcController* fx = copy->getComponent<EffetcController>();
    if (fx && fx->source() == &tmpl && !copy->destroyQueued()) return copy;
  }
  return nullptr;
}

size_t EffectPool::idleCount() const {
  const GameObject* parked = holder_.get();
  return parked ? parked->transform().children().size() : 0;
}

eng::GameObject* EffectPool::spawn(eng::Engine& engine, GameObject& tmpl,
                                   const glm::vec3& position) {
  GameObject* parked = holder(engine);
  GameObject* fx = takeIdle(tmpl);
  if (fx)
    eng::resetToTemplate(tmpl, *fx, [](const eng::Component&, eng::Component& c) {
      // A tween that played to its end switched itself off; it starts over.
      if (auto* tween = dynamic_cast<eng::TweenComponent*>(&c)) tween->ResetToBeginning();
    });
  else if (!(fx = make(engine, tmpl, *parked)))
    return nullptr;
  // Placed while parked, then brought into the scene: it comes alive as a new copy does.
  fx->transform().setLocalPosition(position);
  fx->transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  fx->transform().setParent(nullptr, false);
  return fx;
}
