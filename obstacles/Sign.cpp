/*
 * Boards register themselves on awake, and every shuffle walks the whole shared list, so each
 * board that wakes also redraws the signs of those registered before it.
 */
#include "obstacles/Sign.h"

#include "base/TrackRandom.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

void Sign::awake() {
  signs.clear();
  for (eng::Transform* c : transform().children())
    if (c->gameObject()->getComponent<eng::MeshRenderer>()) signs.push_back(c->gameObject());
  activeSignBoards.push_back(this);
  ShuffleSings();
}

void Sign::ShuffleSings() {
  for (const eng::Ref<Sign>& r : activeSignBoards) {
    Sign* board = r.get();
    if (!board || board->signs.empty()) continue;
    for (const eng::Ref<eng::GameObject>& s : board->signs)
      if (eng::GameObject* o = s.get()) o->setActive(false);
    // Used as an index, so it must stay within 0 to size - 1; the empty check above guarantees at
    // least one choice.
    const int pick = TrackRandom::stream().range(0, static_cast<int>(board->signs.size()));
    if (eng::GameObject* o = board->signs[static_cast<size_t>(pick)].get()) o->setActive(true);
  }
}

void Sign::describe(eng::TypeBuilder<Sign>& b) { b.field<&Sign::signs>("signs"); }
