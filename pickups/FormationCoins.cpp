/*
 * Lends single coins from the track pool to a formation, takes them back, and works out how many
 * intervals a path needs and how each coin sounds. Borrowing and returning mirror each other: the
 * positioned flag, the parent and the mesh's rotator that one sets are undone by the other.
 * Nothing is remembered here between calls, so the caller must keep the list of coins it holds.
 */
#include "pickups/FormationCoins.h"

#include <cmath>
#include <string>

#include "base/TrackObject.h"
#include "pickups/Coin.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "presentation/Rotator.h"
#include "track/TrackGenerator.h"

using eng::GameObject;

namespace {
// Far more than the single-coin pool holds; beyond it the content is wrong, not ambitious.
constexpr float kMaxIntervals = 10000.f;
}  // namespace

GameObject* FormationCoins::borrow(GameObject& formation, const glm::vec3& point, size_t placed) {
  TrackGenerator* gen = TrackGenerator::Instance();
  GameObject* coin =
      gen ? gen->getRandomTrackObjectByType(TrackObject::ObjectType::PointsSingle) : nullptr;
  if (!coin) return nullptr;
  GameObject* mesh = coin->findChild("coinMesh");
  // Marks the coin as taken; giveBack clears the flag again.
  if (TrackObject* to = coin->getComponent<TrackObject>()) to->positioned = true;
  coin->transform().setParent(&formation.transform(), true);
  // Set after the parent, so that the point is read in the formation's space.
  coin->transform().setLocalPosition(point);
  if (mesh) {
    // Neighbours start their spin out of phase.
    mesh->transform().setRotation(eng::yawDegrees(35.f * static_cast<float>(placed)));
    if (Rotator* r = mesh->getComponent<Rotator>()) r->setEnabled(true);
  }
  return coin;
}

void FormationCoins::giveBack(std::vector<eng::Ref<GameObject>>& coins) {
  TrackGenerator* gen = TrackGenerator::Instance();
  // Without a generator the coins are still freed and switched off, just not moved.
  GameObject* root = gen ? gen->trackObjectsRoot.get() : nullptr;
  for (eng::Ref<GameObject>& ref : coins) {
    GameObject* coin = ref.get();
    if (!coin) continue;
    if (TrackObject* to = coin->getComponent<TrackObject>()) to->positioned = false;
    if (root) coin->transform().setParent(&root->transform(), true);
    if (gen) coin->transform().setPosition(gen->rootPos);
    // The magnet switches the trigger off while it pulls a coin in.
    Coin::restoreTrigger(*coin);
    if (GameObject* mesh = coin->findChild("coinMesh"))
      if (Rotator* r = mesh->getComponent<Rotator>()) r->setEnabled(false);
    coin->setActive(false);
  }
  coins.clear();
}

int FormationCoins::intervals(float length, float spacing, std::string_view type,
                              const GameObject& formation) {
  // Written as a negation so that a NaN spacing is refused too.
  if (!(spacing > 0.f) || !std::isfinite(length)) {
    eng::Log::error(std::string(type) + " on \"" + formation.name() +
                    "\": coinSpacing must be above 0 and length finite (coinSpacing " +
                    std::to_string(spacing) + ", length " + std::to_string(length) +
                    "); a single coin is laid");
    return 0;
  }
  const float ratio = length / spacing;
  // Also stops an infinite quotient, which a tiny spacing can give, before it is turned into an
  // int.
  if (std::fabs(ratio) > kMaxIntervals) {
    eng::Log::error(std::string(type) + " on \"" + formation.name() + "\": length " +
                    std::to_string(length) + " at coinSpacing " + std::to_string(spacing) +
                    " asks for more coins than the pool holds; a single coin is laid");
    return 0;
  }
  // Length 100 at spacing 15 gives 6.67, so 7 intervals and, in a coin line, 8 coins.
  return eng::roundToInt(ratio);
}

float FormationCoins::risingPitch(int count, int index) {
  // A formation of one coin has no rise; it plays at pitch 1.
  if (count == 0) return 1.f;
  // With 8 intervals, index 4 plays at 0.4 / 8 * 4 + 1 = 1.2.
  return 0.4f / static_cast<float>(count) * static_cast<float>(index) + 1.f;
}
