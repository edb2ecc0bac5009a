/*
 * Lays coins along the arc of the runner's jump and keeps them on it as the speed changes.
 * Activation shapes the arc and borrows the coins; while active, the physics step reshapes it from
 * time to time and moves the same coins; deactivation hands them back. Both paths go through
 * shapeArc, which derives three local points from the runner's speed, gravity and jump height.
 */
#include "pickups/CoinCurve.h"

#include <cmath>

#include "pickups/Coin.h"
#include "pickups/FormationCoins.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Path.h"
#include "runner/Controller.h"

void CoinCurve::fixedUpdate() {
  if (isActive) updateArc();
}

void CoinCurve::doActive() {
  createArc();
  isActive = true;
}

bool CoinCurve::shapeArc(float& arcLength) {
  const Controller* runner = Controller::Instance();
  // Gravity is a divisor below; written as a negated test, the check also turns away NaN.
  if (!runner || !(runner->gravity > 0.f)) {
    eng::Log::error(
        "CoinCurve on \"" + gameObject()->name() +
        "\": the arc follows the runner's jump and needs a Controller with gravity above 0");
    return false;
  }
  const float h = runner->jumpHeight;
  const float g = runner->gravity;
  const float v = runner->currentLevelSpeed;
  // Time in the air, 2 * sqrt(2gh) / g, times the speed. With v = 10, g = 20 and h = 2.5 the jump
  // covers 10, the arc is 12 long and its top lies at z = 6. A formation facing backwards gets a
  // negative jump, hence the fabs in the callers.
  const float jump = 2.f * v * std::sqrt(2.f * g * h) / g * transform().forward().z;
  arcLength = jump + 2.f;
  if (eng::GameObject* o = offsetObject.get()) {
    glm::vec3 p = transform().localPosition();
    // Centres the arc on the offset object: at z = 30 with a length of 12, the arc starts at 24.
    p.z = o->transform().localPosition().z - arcLength / 2.f;
    transform().setLocalPosition(p);
  }
  arc = {glm::vec3(0.f), glm::vec3(0.f, h, arcLength / 2.f), glm::vec3(0.f, 0.f, arcLength)};
  return true;
}

void CoinCurve::createArc() {
  if (arc.size() != 3) arc.assign(3, glm::vec3(0.f));
  // Before the first run the runner has no speed yet: the arc is laid for the starting one.
  if (Controller* runner = Controller::Instance(); runner && runner->currentLevelSpeed <= 0.f)
    runner->currentLevelSpeed = runner->Accelerate(0.f);
  lastAddedIndex = 0;
  coinCount = 0;
  float length = 0.f;
  if (!shapeArc(length)) return;
  // Has to be known before the first coin is placed, because insetCoin takes the pitch from it. A
  // count of 4 gives five coins: one at the start, then one at each quarter.
  coinCount = FormationCoins::intervals(std::fabs(length), coinSpacing, "CoinCurve", *gameObject());
  if (!insetCoin(glm::vec3(0.f))) return;  // the pool is empty: nothing more can be placed
  const float step = 1.f / static_cast<float>(coinCount);
  float t = 0.f;
  for (int k = 1; k <= coinCount; ++k) {
    t += step;
    if (!insetCoin(eng::Path::catmullRom(arc, t))) return;
  }
}

void CoinCurve::updateArc() {
  if (coins.empty()) return;
  // Skips kRefreshSteps steps, then refreshes on the next one.
  if (refreshTime < kRefreshSteps) {
    ++refreshTime;
    return;
  }
  float length = 0.f;
  if (shapeArc(length)) {
    // Only the positions follow the new jump: no coin is borrowed or returned, so the last
    // coins may sit short of, or beyond, the end when the count would differ.
    const int n =
        FormationCoins::intervals(std::fabs(length), coinSpacing, "CoinCurve", *gameObject());
    const float step = 1.f / static_cast<float>(n);
    float t = 0.f;
    // The first coin stays at the local origin, where every arc begins, and shapeArc moves it by
    // moving the formation.
    for (size_t i = 1; i < coins.size(); ++i) {
      t += step;
      if (eng::GameObject* c = coins[i].get())
        c->transform().setLocalPosition(eng::Path::catmullRom(arc, t));
    }
  }
  // Cleared even when no arc could be shaped, so a failed refresh also waits the full interval
  // before the next try.
  refreshTime = 0;
}

bool CoinCurve::insetCoin(const glm::vec3& point) {
  eng::GameObject* coin = FormationCoins::borrow(*gameObject(), point, coins.size());
  if (!coin) return false;
  // Every arc plays a rising scale.
  if (Coin* c = coin->getComponent<Coin>())
    c->audioPitch = FormationCoins::risingPitch(coinCount, lastAddedIndex);
  coin->setActive(true);
  // Keeps the insertion point between 0 and the list's size, whatever value the index holds.
  const size_t at = std::min(static_cast<size_t>(std::max(lastAddedIndex, 0)), coins.size());
  coins.insert(coins.begin() + static_cast<long>(at), coin);
  ++lastAddedIndex;
  return true;
}

void CoinCurve::doDeactive() {
  // Cleared first, so that fixedUpdate no longer moves coins that are being handed back.
  isActive = false;
  arc.clear();
  lastAddedIndex = 0;
  FormationCoins::giveBack(coins);
}

void CoinCurve::describe(eng::TypeBuilder<CoinCurve>& b) {
  b.field<&CoinCurve::coinSpacing>("coinSpacing")
      .field<&CoinCurve::offsetObject>("offsetObject")
      .field<&CoinCurve::coinCount>("coinCount")
      .field<&CoinCurve::coins>("coins")
      .field<&CoinCurve::arc>("arc")
      .field<&CoinCurve::lastAddedIndex>("lastAddedIndex")
      .field<&CoinCurve::isActive>("isActive")
      .field<&CoinCurve::refreshTime>("refreshTime")
      .op<&CoinCurve::doActive>("doActive")
      .op<&CoinCurve::doDeactive>("doDeactive")
      .op<&CoinCurve::createArc>("createArc")
      .op<&CoinCurve::updateArc>("updateArc");
}
