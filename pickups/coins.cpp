// coins (beside Coin, one coin) is the sky bonus's whole field of coins.
#include "pickups/coins.h"

#include <algorithm>
#include <cmath>

#include "pickups/Coin.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TemplateReset.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"

void coins::awake() {
  instance = this;
  // The copies are made now, parked out of sight in the holder, rather than at a sky bonus.
  eng::GameObject* tmpl = coinss.get();
  eng::GameObject* holder = parentcoins.get();
  if (!tmpl || !holder) return;
  field_.reserve(kRows * kPerRow);
  for (int k = 0; k < kRows * kPerRow; ++k) {
    eng::GameObject* coin =
        gameObject()->engine()->instantiate(*tmpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0), holder);
    if (!coin) break;
    coin->setActive(false);
    field_.push_back(coin);
  }
}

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
  // sky bonuses do not pile coins up over a long game. The field's own copies are laid again.
  if (holder)
    for (eng::Transform* c : holder->transform().children()) {
      eng::GameObject* o = c->gameObject();
      if (std::find(field_.begin(), field_.end(), o) == field_.end()) e->destroy(o);
    }
  const float z0 = p->transform().position().z;
  size_t k = 0;
  for (int i = 1; i <= kRows; ++i) {
    float x = static_cast<float>(eng::roundToInt(eng::Random::range(-1.5f, 1.5f))) * 6.f;
    if (std::fabs(x - prinposo) > 6.f) x = 0.f;
    for (int j = 0; j < kPerRow; ++j, ++k) {
      const glm::vec3 at(
          x, kHeight,
          z0 + kRowSpacing * static_cast<float>(i) + kCoinSpacing * static_cast<float>(j));
      layCoin(k, at);
    }
    prinposo = x;
  }
}

eng::GameObject* coins::layCoin(size_t index, const glm::vec3& at) {
  eng::GameObject* tmpl = coinss.get();
  eng::GameObject* holder = parentcoins.get();
  eng::GameObject* coin = index < field_.size() ? field_[index].get() : nullptr;
  if (!coin || !holder || coin->transform().parent() != &holder->transform()) {
    // No copy of its own for this place (no holder, or it was taken away): a new one.
    coin = gameObject()->engine()->instantiate(*tmpl, at, glm::quat(1, 0, 0, 0));
    if (coin && holder) coin->transform().setParent(&holder->transform(), true);
    if (coin && index < field_.size()) field_[index] = coin;
    return coin;
  }
  // Out of play first, so that it leaves its contacts as a destroyed coin would and comes in
  // again as a new one does; set back to the template, and placed as a new copy under the
  // holder would stand.
  coin->setActive(false);
  eng::resetToTemplate(*tmpl, *coin, [](const eng::Component& from, eng::Component& to) {
    if (const auto* c = dynamic_cast<const Coin*>(&from))
      static_cast<Coin&>(to).audioPitch = c->audioPitch;
  });
  eng::Transform& t = coin->transform();
  const glm::vec3 ws = tmpl->transform().localScale();
  const glm::vec3 ps = holder->transform().lossyScale();
  t.setLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z));
  t.setRotation(glm::quat(1, 0, 0, 0));
  t.setPosition(at);
  coin->setActive(true);
  return coin;
}

void coins::describe(eng::TypeBuilder<coins>& b) {
  b.field<&coins::coinss>("coinss")
      .field<&coins::parentcoins>("parentcoins")
      .field<&coins::prinposo>("prinposo")
      .op<&coins::coi>("coi");
}
