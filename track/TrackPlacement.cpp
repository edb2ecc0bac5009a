// Placing one object ahead of the runner on demand (replays, tests and demos): it is taken from
// the pool and set on the laid piece under that spot, as the population would place it, so the
// runner meets it through the normal contact path and recycling takes it back.
#include "obstacles/CharacterObstacle.h"
#include "obstacles/MovingObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "runner/Controller.h"
#include "track/TrackGenerator.h"

using eng::GameObject;

GameObject* TrackGenerator::placeAhead(TrackObject::ObjectType type, float distance) {
  Controller* runner = Controller::Instance();
  GameObject* p = player.get();
  if (!p) return nullptr;
  const float x = runner ? runner->GetTrackX(runner->trackIndex) : p->transform().position().x;
  const float z = p->transform().position().z + distance;
  GameObject* holder = nullptr;
  for (GameObject* piece : getActiveTracks()) {
    Track* t = trackOf(piece);
    const float start = piece->transform().position().z;
    if (t && z >= start && z < start + t->zSize) holder = piece->findChild("trackObjects");
  }
  if (!holder) {
    eng::Log::warn("TrackGenerator: no laid piece " + std::to_string(distance) +
                   " units ahead of the runner to place an object on");
    return nullptr;
  }
  GameObject* copy = getRandomTrackObjectByType(type);
  if (!copy) {
    eng::Log::warn("TrackGenerator: no idle copy of that object type to place ahead");
    return nullptr;
  }
  copy->transform().setParent(&holder->transform(), true);
  copy->transform().setPosition({x, 0.f, z});
  if (type == TrackObject::ObjectType::PointsSingle) noteLooseCoin(*holder, *copy);
  if (CharacterObstacle* enemy = copy->getComponent<CharacterObstacle>()) enemy->doActive();
  if (MovingObstacle* m = copy->getComponent<MovingObstacle>()) m->doActive();
  return copy;
}
