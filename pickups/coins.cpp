#include "pickups/coins.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"

void coins::awake() { instance = this; }

void coins::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void coins::coi() {
  eng::GameObject* tmpl = coinss.get();
  eng::GameObject* holder = parentcoins.get();
  Controller* runner = Controller::Instance();
  eng::GameObject* p = runner ? runner->player.get() : nullptr;
  if (!tmpl || !p) return;
  eng::Engine* e = gameObject()->engine();
  // Each field is new; what is left of the last one (coins not collected) goes first, so that
  // sky bonuses do not pile coins up over a long game.
  if (holder)
    for (eng::Transform* c : holder->transform().children()) e->destroy(c->gameObject());
  const float z0 = p->transform().position().z;
  for (int i = 1; i <= kRows; ++i) {
    float x = static_cast<float>(eng::roundToInt(eng::Random::range(-1.5f, 1.5f))) * 6.f;
    if (std::fabs(x - prinposo) > 6.f) x = 0.f;
    for (int j = 0; j < kPerRow; ++j) {
      const glm::vec3 at(x, kHeight, z0 + kRowSpacing * static_cast<float>(i) + kCoinSpacing * static_cast<float>(j));
      eng::GameObject* coin = e->instantiate(*tmpl, at, glm::quat(1, 0, 0, 0));
      if (coin && holder) coin->transform().setParent(&holder->transform(), true);
    }
    prinposo = x;
  }
}

void coins::describe(eng::TypeBuilder<coins>& b) {
  b.field<&coins::coinss>("coinss")
      .field<&coins::parentcoins>("parentcoins")
      .field<&coins::prinposo>("prinposo")
      .op<&coins::coi>("coi");
}
