// Population: every placeholder of a laid piece gets an idle pooled copy.
#include <optional>

#include "base/TrackRandom.h"
#include "obstacles/CharacterObstacle.h"
#include "obstacles/DecorAnimation.h"
#include "obstacles/MovingObstacle.h"
#include "pickups/CoinCurve.h"
#include "pickups/CoinLine.h"
#include "pickups/MovingCoin.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "track/TrackGenerator.h"

using eng::GameObject;
using Group = TrackObject::ObjectGroup;
using Type = TrackObject::ObjectType;

// A null track, or one without a "trackObjects" child, is left untouched, and its decor is not
// switched on either. Otherwise the decor of the track's ID is activated first, then the
// placeholders are filled.
void TrackGenerator::populateTrack(GameObject* track) {
  GameObject* root = track ? track->findChild("trackObjects") : nullptr;
  if (!root) return;
  if (Track* t = trackOf(track)) DecorAnimation::activeTrackDecors(t->ID, true);
  populateTrackObjects(root);
}

void TrackGenerator::populateTrackObjects(GameObject* root) {
  if (!root) {
    eng::Log::info("trackObjectsRoot yok");
    return;
  }
  // Copies join the same parent at the end; only the children present now are placeholders to fill.
  const int n = root->transform().childCount();
  // The placeholders are only read, not consumed, so the same piece can be filled again on a later
  // pass. With five children at the start, indexes 0 to 4 are visited, whatever number of copies
  // is added meanwhile.
  for (int i = 0; i < n; ++i) {
    GameObject* p = root->transform().child(i)->gameObject();
    TrackObject* ph = p->getComponent<TrackObject>();
    if (!ph || !ph->placeHolder) continue;
    const glm::vec3 where = p->transform().position();
    // A grouped placeholder accepts any idle member of its group unless disableShuffle ties it to
    // its own type. For example, group PowerUps with type PowerupBomb may receive another
    // power-up, but with disableShuffle set only a PowerupBomb copy will do.
    if (ph->objectGroup != Group::None) {
      GameObject* copy = ph->disableShuffle ? getRandomTrackObjectByType(ph->objectType)
                                            : getRandomTrackObjectByGroup(ph->objectGroup);
      // When nothing idle is left, the spot stays empty and the loop goes on with the next
      // placeholder.
      if (!copy) {
        if (eng::Log::wants(eng::LogLevel::Info))
          eng::Log::info("Shuffled Item not found" + p->name());
        continue;
      }
      // A refused copy has already been handed back inside checkPowerUpSpawning, so skipping the
      // rest of the loop body is enough here.
      if (ph->objectGroup == Group::PowerUps || ph->objectGroup == Group::Pickables)
        if (!checkPowerUpSpawning(copy)) continue;
      if (ph->objectGroup == Group::CharacterObstacles) {
        CharacterObstacle* from = p->getComponent<CharacterObstacle>();
        CharacterObstacle* to = copy->getComponent<CharacterObstacle>();
        // The flags are carried over before doActive, so that it starts from this placeholder's
        // values and not from those of the copy's last use.
        if (from && to) {
          to->lastWarrior = from->lastWarrior;
          to->singleWarrior = from->singleWarrior;
          to->doActive();
        }
      }
      copy->transform().setParent(&root->transform(), true);
      // The position is written after the parent changes, so the copy ends at the placeholder's
      // spot whatever the new parent did to it.
      copy->transform().setPosition(where);
      // These three groups need their train settings from the placeholder, and doActive runs once
      // the copy is in its final position.
      if (ph->objectGroup == Group::MovingObstaclesSingle ||
          ph->objectGroup == Group::MovingObstaclesTrail3 ||
          ph->objectGroup == Group::MovingObstaclesTrail5) {
        MovingObstacle* from = p->getComponent<MovingObstacle>();
        MovingObstacle* to = copy->getComponent<MovingObstacle>();
        if (from && to) {
          to->trainCount = from->trainCount;
          to->speed = from->speed;
          to->doActive();
        }
      }
    } else {
      GameObject* copy = getRandomTrackObjectByType(ph->objectType);
      if (!copy) {
        if (eng::Log::wants(eng::LogLevel::Info))
          eng::Log::info("Regular Item not found" + p->name());
        continue;
      }
      copy->transform().setParent(&root->transform(), true);
      copy->transform().setPosition(where);
      if (ph->objectType == Type::PointsSingle) noteLooseCoin(*root, *copy);
      // Last, because the formation's doActive must find the copy already parented and in
      // position.
      handOverFormation(*p, *copy, ph->objectType);
    }
  }
}

// Settings pass from a component on the placeholder to the same kind on the copy. If either side
// lacks it, the copy stays placed but its formation is not activated. Types without a case need
// nothing more.
void TrackGenerator::handOverFormation(GameObject& placeholder, GameObject& copy, Type type) {
  switch (type) {
    case Type::PointsLine: {
      CoinLine* from = placeholder.getComponent<CoinLine>();
      CoinLine* to = copy.getComponent<CoinLine>();
      if (!from || !to) return;
      copyCoinLineSettings(*from, *to);
      to->doActive();
      return;
    }
    case Type::PointsCurve: {
      CoinCurve* from = placeholder.getComponent<CoinCurve>();
      CoinCurve* to = copy.getComponent<CoinCurve>();
      if (!from || !to) return;
      to->offsetObject = from->offsetObject;
      to->doActive();
      return;
    }
    case Type::PointsMovingLine: {
      MovingCoin* from = placeholder.getComponent<MovingCoin>();
      MovingCoin* to = copy.getComponent<MovingCoin>();
      if (!from || !to) return;
      to->speed = from->speed;
      // The line rides on the moving part; recycling takes it off again.
      if (GameObject* part = copy.findChild("movingMesh")) {
        CoinLine* line = part->addComponent<CoinLine>();
        // Without a CoinLine on the placeholder, the new line keeps its defaults and is not
        // activated, while the moving part below still is.
        if (CoinLine* settings = placeholder.getComponent<CoinLine>()) {
          copyCoinLineSettings(*settings, *line);
          line->doActive();
        }
      }
      to->doActive();
      return;
    }
    default:
      return;
  }
}

void TrackGenerator::copyCoinLineSettings(const CoinLine& from, CoinLine& to) {
  to.coinSpacing = from.coinSpacing;
  to.length = from.length;
  to.coinLineRefraction = from.coinLineRefraction;
}

GameObject* TrackGenerator::getRandomTrackObjectByType(Type objectType) {
  return takeRandom(true, static_cast<int>(objectType));
}

GameObject* TrackGenerator::getRandomTrackObjectByGroup(Group objectGroup) {
  return takeRandom(false, static_cast<int>(objectGroup));
}

// Draws one idle copy at random from the pool index of a type or a group. If the index lists
// entries 4, 7 and 9 and entry 7 is positioned, the choice is between 4 and 9. A null result means
// either a value outside the index or no idle entry; callers treat both alike.
GameObject* TrackGenerator::takeRandom(bool byType, int value) {
  candidates_.clear();
  const auto& index = byType ? poolByType_ : poolByGroup_;
  if (value < 0 || static_cast<size_t>(value) >= index.size()) return nullptr;
  for (uint32_t i : index[static_cast<size_t>(value)]) {
    const PoolEntry& e = objectPool_[i];
    if (!e.trackObject->positioned) candidates_.push_back(e);
  }
  if (candidates_.empty()) return nullptr;
  const PoolEntry& chosen =
      candidates_[TrackRandom::stream().range(0, static_cast<int>(candidates_.size()))];
  // This mark keeps the copy out of later draws, so a caller that does not use it must clear the
  // mark again.
  chosen.trackObject->positioned = true;
  chosen.object->setActive(true);
  return chosen.object;
}

// Decides whether a drawn copy may stay. It arrives already marked and active, so a refusal has to
// undo that.
bool TrackGenerator::checkPowerUpSpawning(GameObject* powerUp) {
  TrackObject* to = powerUp->getComponent<TrackObject>();
  using Kind = PowerupController::powerUpTypes;
  // Stays empty for a type with no case below, and such a copy is refused even when the manager
  // exists.
  std::optional<Kind> kind;
  if (to) {
    switch (to->objectType) {
      case Type::PowerupVacuum:
        kind = Kind::Vacuum;
        break;
      case Type::PowerupBomb:
        kind = Kind::Bomb;
        break;
      case Type::PickableLetter:
        kind = Kind::Letter;
        break;
      case Type::PickableFruit:
        kind = Kind::Fruit;
        break;
      case Type::PowerupBomb1:
        kind = Kind::Bomb1;
        break;
      default:
        break;
    }
  }
  // Without the power-up manager nothing of these groups is placed.
  if (PowerupController* pc = PowerupController::Instance(); pc && kind) {
    // The turn is counted before the question, whatever the answer.
    pc->peakPowerUp(*kind);
    if (pc->isPowerUpCanSpawn(*kind)) return true;
  }
  // takeRandom passes over positioned copies, so the mark is cleared for this one to be drawn
  // again.
  if (to) to->positioned = false;
  park(powerUp);
  return false;
}
