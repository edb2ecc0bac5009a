// Moving coin lines: the moving part closes in on the runner and meets it at the line's place;
// near lines switch to constant speed; the shared list of lines in play.
#include <gtest/gtest.h>

#include <algorithm>

#include "pickups/CoinLine.h"
#include "pickups/MovingCoin.h"
#include "platform/core/Engine.h"
#include "tests/pickups/PickupsFixture.h"

using pickups_fixture::PickupsWorld;

namespace {

std::string movingLine(const std::string& name, float z, float speed) {
  return R"(, {"name": ")" + name + R"(", "position": [6, 0, )" + std::to_string(z) +
         R"(], "components": [{"type": "MovingCoin", "speed": )" + std::to_string(speed) +
         R"(}], "children": [{"name": "movingMesh", "components": [
            {"type": "BoxCollider", "center": [0, 1.7, 0], "size": [2, 3.4, 2], "isTrigger": true}]}]})";
}

float partZ(eng::GameObject* line) {
  return line->findChild("movingMesh")->transform().position().z;
}

bool listed(MovingCoin* m) {
  return std::any_of(MovingCoin::activeCoins.begin(), MovingCoin::activeCoins.end(),
                     [m](const eng::Ref<MovingCoin>& r) { return r.get() == m; });
}

}  // namespace

TEST(MovingCoinMotion, ThePartStandsSpeedTimesTheRunnersDistanceAheadAndMeetsItAtTheLinesPlace) {
  struct Case {
    float speed, runnerZ, partZ;
  };
  const Case cases[] = {{1.f, 0.f, 200.f},  {1.f, 60.f, 140.f},  {2.f, 0.f, 300.f},
                        {2.f, 40.f, 220.f}, {2.f, 100.f, 100.f}, {0.5f, 20.f, 140.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", runner at " << c.runnerZ);
    PickupsWorld w(movingLine("Moving", 100.f, c.speed));
    MovingCoin* m = w.component<MovingCoin>("Moving");
    EXPECT_FALSE(m->enabled());  // idle until placed
    m->doActive();
    EXPECT_TRUE(m->enabled());
    EXPECT_EQ(m->coin.get(), w.world.find("Moving/movingMesh"));
    EXPECT_NEAR(partZ(w.world.find("Moving")), 100.f + 100.f * c.speed, 1e-3f);
    w.runnerTo(c.runnerZ);
    w.world.step(2);  // a physics step places the part (a 1/60 s frame may have none)
    EXPECT_NEAR(partZ(w.world.find("Moving")), c.partZ, 1e-3f);
    EXPECT_FLOAT_EQ(w.world.find("Moving/movingMesh")->transform().position().x, 6.f);
  }
}

TEST(MovingCoinMotion, NearLinesGoOnAtConstantSpeedWhateverTheRunnerDoes) {
  // Parts start 80 and 120 ahead of their lines: one within 190 of the runner, one beyond.
  PickupsWorld w(movingLine("Near", 80.f, 1.f) + movingLine("Far", 120.f, 1.f));
  MovingCoin* nearLine = w.component<MovingCoin>("Near");
  MovingCoin* farLine = w.component<MovingCoin>("Far");
  nearLine->doActive();
  farLine->doActive();
  EXPECT_FLOAT_EQ(MovingCoin::resumeMotionDistance, 190.f);
  MovingCoin::ActivateResumeMotion();
  EXPECT_TRUE(nearLine->resumeMotion);  // front at 159
  EXPECT_FALSE(farLine->resumeMotion);  // front at 239

  w.runner()->currentLevelSpeed = 40.f;
  const float start = partZ(w.world.find("Near"));
  w.runnerTo(30.f);  // the runner's place no longer matters to the near part
  w.world.run(1.0);
  EXPECT_NEAR(partZ(w.world.find("Near")), start - 40.f, 1.f);
  EXPECT_NEAR(partZ(w.world.find("Far")), 120.f + 90.f, 1e-3f);

  // Placing a line again takes it back to following the runner.
  nearLine->doDeactive();
  nearLine->doActive();
  EXPECT_FALSE(nearLine->resumeMotion);
}

TEST(MovingCoinList, LinesJoinWhenPlacedLeaveWhenIdleAndANewLineEmptiesTheList) {
  PickupsWorld w(movingLine("A", 80.f, 1.f));
  MovingCoin* a = w.component<MovingCoin>("A");
  a->doActive();
  EXPECT_TRUE(listed(a));
  a->doDeactive();
  EXPECT_FALSE(listed(a));
  EXPECT_FALSE(a->enabled());

  a->doActive();
  // Another line comes into being: the shared list starts afresh and A is out of reach.
  w.world.engine().instantiate(*w.world.find("A"), glm::vec3(0, 0, 500), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(MovingCoin::activeCoins.empty());
  MovingCoin::ActivateResumeMotion();
  EXPECT_FALSE(a->resumeMotion);
}
