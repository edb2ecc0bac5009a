/*
 * Lays pooled coins along a four-point Catmull-Rom path in the formation's local space. doActive
 * builds the path, turns the length into a number of intervals and calls insetCoin for each point;
 * insetCoin borrows a coin, sets its pitch and files it in coins, with lastAddedIndex as the
 * running position. doDeactive returns the coins and empties the path, so it belongs between two
 * layouts.
 */
#include "pickups/CoinLine.h"

#include "pickups/Coin.h"
#include "pickups/FormationCoins.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Path.h"
#include "track/TrackGenerator.h"

using R = CoinLine::CoinLineRefraction;

void CoinLine::fillArc() {
  if (arc.size() != 4) arc.assign(4, glm::vec3(0.f));
  float x[4];
  switch (coinLineRefraction) {
    case R::None:
      x[0] = 0.f, x[1] = 0.f, x[2] = 0.f, x[3] = 0.f;
      break;
    case R::LeftStraight:
      x[0] = 0.f, x[1] = -0.6f, x[2] = -6.f, x[3] = -6.6f;
      break;
    case R::RightStraight:
      x[0] = 0.f, x[1] = 0.6f, x[2] = 6.f, x[3] = 6.6f;
      break;
    case R::LeftCurved:
      x[0] = 0.f, x[1] = -6.f, x[2] = -6.f, x[3] = 0.f;
      break;
    case R::RightCurved:
      x[0] = 0.f, x[1] = 6.f, x[2] = 6.f, x[3] = 0.f;
      break;
    default:
      return;  // an unknown shape keeps the path it had
  }
  const float third = length / 3.f;
  // The shapes differ in x alone; length 100 always puts the points at z 0, 33.3, 66.7 and 100.
  const float z[4] = {0.f, third, third + third, third * 3.f};
  for (int i = 0; i < 4; ++i) arc[i] = glm::vec3(x[i], 0.f, z[i]);
}

void CoinLine::doActive() {
  if (!TrackGenerator::Instance()) return;
  fillArc();
  lastAddedIndex = 0;
  // Length 100 at spacing 15 gives 7 intervals, so t grows by 1/7 and 8 coins are laid. With 0
  // intervals the loop does not run and the infinite step goes unused.
  coinCount = FormationCoins::intervals(length, coinSpacing, "CoinLine", *gameObject());
  if (!insetCoin(glm::vec3(0.f))) return;  // the pool is empty: nothing more can be placed
  const float step = 1.f / static_cast<float>(coinCount);
  float t = 0.f;
  for (int k = 1; k <= coinCount; ++k) {
    t += step;
    if (!insetCoin(eng::Path::catmullRom(arc, t))) return;
  }
}

bool CoinLine::insetCoin(const glm::vec3& point) {
  eng::GameObject* coin = FormationCoins::borrow(*gameObject(), point, coins.size());
  if (!coin) return false;
  // Set before lastAddedIndex moves on: with 7 intervals a bent line climbs from 1 at index 0 to
  // 1.4 at index 7.
  if (Coin* c = coin->getComponent<Coin>())
    c->audioPitch = coinLineRefraction == R::None
                        ? 0.f
                        : FormationCoins::risingPitch(coinCount, lastAddedIndex);
  coin->setActive(true);
  // Clamped to the list, because inserting past its end would be undefined.
  const size_t at = std::min(static_cast<size_t>(std::max(lastAddedIndex, 0)), coins.size());
  coins.insert(coins.begin() + static_cast<long>(at), coin);
  ++lastAddedIndex;
  return true;
}

void CoinLine::doDeactive() {
  arc.clear();
  lastAddedIndex = 0;
  coinCount = 0;
  FormationCoins::giveBack(coins);
}

void CoinLine::describe(eng::TypeBuilder<CoinLine>& b) {
  b.field<&CoinLine::length>("length")
      .field<&CoinLine::coinSpacing>("coinSpacing")
      .field<&CoinLine::coinCount>("coinCount")
      .field<&CoinLine::coinLineRefraction>("coinLineRefraction")
      .field<&CoinLine::coins>("coins")
      .field<&CoinLine::arc>("arc")
      .field<&CoinLine::lastAddedIndex>("lastAddedIndex")
      .op<&CoinLine::doActive>("doActive")
      .op<&CoinLine::doDeactive>("doDeactive");
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<std::pair<R, const char*>>& eng::EnumNames<R>::list() {
  static const std::vector<std::pair<R, const char*>> l = {{R::None, "None"},
                                                           {R::LeftStraight, "LeftStraight"},
                                                           {R::RightStraight, "RightStraight"},
                                                           {R::LeftCurved, "LeftCurved"},
                                                           {R::RightCurved, "RightCurved"}};
  return l;
}
