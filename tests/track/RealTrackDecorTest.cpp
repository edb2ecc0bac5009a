// The decor of the real main scene's track, as a runner meets it over several runs: animated
// decor plays exactly while its piece is laid and faces the runner, circling birds fly over the
// piece wherever the pool lays it, and every sign board shows one sign, drawn anew each reset.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/GameGlobals.h"
#include "base/TrackRandom.h"
#include "obstacles/DecorAnimation.h"
#include "obstacles/OrbitObject.h"
#include "obstacles/Sign.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace track_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.9f;  // the runner's pace at the start: 0.9 units a frame

struct PooledPiece {
  eng::GameObject* piece = nullptr;
  std::vector<DecorAnimation*> decor;
  std::vector<OrbitObject*> orbits;
  std::vector<Sign*> signs;
  int laidAtStep = -1;  // the fixed step in which it was last seen laid, -1 while idle
  float laidAtZ = 0.f;  // where it was laid then (a recycled piece may be laid again at once)
};

int shownSigns(const Sign& board) {
  int n = 0;
  for (const auto& s : board.signs) n += s && s->activeSelf();
  return n;
}

int shownSign(const Sign& board) {
  for (size_t i = 0; i < board.signs.size(); ++i)
    if (board.signs[i] && board.signs[i]->activeSelf()) return static_cast<int>(i);
  return -1;
}

TEST(RealTrackDecor, DecorFollowsItsPieceFacesTheRunnerAndBirdsCircleOverTheLaidPiece) {
  testing_support::TestWorld world{"realtrack_decor"};
  ASSERT_TRUE(world.loadScene("Main"));
  TrackGenerator* gen = TrackGenerator::Instance();
  GameGlobals* flow = GameGlobals::Instance();
  eng::GameObject* player = world.find("Player");
  ASSERT_TRUE(gen && flow && player);
  auto carryOnly = [&] {
    // The runner is carried, not run: no steering, and no contacts to stumble on.
    if (Controller* c = Controller::Instance()) c->setEnabled(false);
    std::vector<eng::Collider*> colliders;
    player->getComponentsInChildren(colliders);
    for (eng::Collider* c : colliders) c->setEnabled(false);
  };
  carryOnly();

  std::vector<PooledPiece> pieces;
  auto add = [&](eng::GameObject* p) {
    if (!p) return;
    PooledPiece pp;
    pp.piece = p;
    p->getComponentsInChildren(pp.decor);
    p->getComponentsInChildren(pp.orbits);
    p->getComponentsInChildren(pp.signs);
    pieces.push_back(pp);
  };
  add(gen->tutorialTrackInstance.get());
  for (auto& r : gen->startTrackPool) add(r.get());
  for (auto& r : gen->trackPool) add(r.get());

  std::set<const DecorAnimation*> played;
  std::set<const OrbitObject*> flown;
  std::map<const Sign*, std::set<int>> signsShown;
  std::set<std::string> openingsSeen;
  // Each run draws one of three opening pieces: all six runs on the same is 1 chance in 243.
  const int runs = 6;
  for (int run = 0; run < runs; ++run) {
    if (run > 0) {
      TrackRandom::beginRun(static_cast<uint32_t>(run));  // as each run of the game begins
      flow->ResetGame();
      carryOnly();
      player->transform().setPosition({0.f, 0.f, 0.f});
    }
    for (float z = 0.f; z < 3000.f; z += kStep) {
      player->transform().setPosition({0.f, 0.f, z});
      const int fixedBefore = world.engine().timeState().fixedStepCount;
      world.step(1, kFrame);
      const int fixedNow = world.engine().timeState().fixedStepCount;
      if (fixedNow == fixedBefore) continue;
      const glm::vec3 runner = player->transform().position();
      for (PooledPiece& pp : pieces) {
        Track* t = pp.piece->getComponent<Track>();
        const bool laid = pp.piece->activeInHierarchy() && t->positioned;
        const float pieceZ = pp.piece->transform().position().z;
        if (!laid) {
          pp.laidAtStep = -1;
        } else if (pp.laidAtStep < 0 || pieceZ != pp.laidAtZ) {
          pp.laidAtStep = fixedNow;
          pp.laidAtZ = pieceZ;
          if (t->ID.rfind("opening_", 0) == 0) openingsSeen.insert(t->ID);
          for (Sign* s : pp.signs) signsShown[s].insert(shownSign(*s));
        }
        const std::string where = t->ID + " at runner z " + std::to_string(z);
        for (DecorAnimation* d : pp.decor) {
          ASSERT_EQ(d->active, laid) << d->gameObject()->name() << " of " << where;
          ASSERT_EQ(d->animator->enabled(), laid) << d->gameObject()->name() << " of " << where;
          if (!laid) continue;
          played.insert(d);
          ASSERT_EQ(d->animator->currentState(), d->animName) << where;
          // Turned towards the runner in this step (after the step it was laid in).
          if (fixedNow > pp.laidAtStep) {
            const glm::vec3 to = glm::normalize(runner - d->transform().position());
            ASSERT_GT(glm::dot(d->transform().forward(), to), 0.999f)
                << d->gameObject()->name() << " of " << where << " looks away from the runner";
          }
        }
        for (Sign* s : pp.signs)
          ASSERT_EQ(shownSigns(*s), 1) << s->gameObject()->name() << " of " << where;
        // Birds circle over their piece: a step after laying, each is within the orbit's
        // reach of its centre, wherever the piece was laid this time.
        if (laid && fixedNow > pp.laidAtStep + 1) {
          for (OrbitObject* o : pp.orbits) {
            const glm::vec3 centre = o->transform().position();
            for (const auto& b : o->orbitedObjects) {
              const glm::vec3 at = b->transform().position();
              ASSERT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(centre.x, centre.z)), 12.f)
                  << b->name() << " of " << where << " flies far from its orbit at z " << centre.z;
              ASSERT_GT(at.y, 12.f) << b->name() << " of " << where;
            }
            flown.insert(o);
          }
        }
      }
    }
  }
  EXPECT_GE(openingsSeen.size(), 2u) << "the runs should start on different opening pieces";
  EXPECT_GE(played.size(), 10u) << "the runs should meet plenty of animated decor";
  EXPECT_GE(flown.size(), 4u) << "the runs should meet several orbits";
  // Each reset draws a new sign on every board: boards laid in several runs show several signs.
  size_t changed = 0;
  for (auto& [board, shown] : signsShown) changed += shown.size() > 1;
  EXPECT_GE(changed, 3u) << "the boards keep showing the same sign from run to run";
  EXPECT_FALSE(world.log().contains("no state"))
      << "a decor asked for a state its controller lacks";
}

}  // namespace
}  // namespace track_test
