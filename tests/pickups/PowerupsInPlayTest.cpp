// The three power-ups on the real main scene, picked up by running into them: the magnet pulls
// coins from every lane for its ten seconds (a pause does not shorten it), the shield takes one
// obstacle, the sky bonus lifts the runner to the coin field and brings it back to stand until
// the start countdown lets it go.
#include <gtest/gtest.h>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "game_flow/GameOptions.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

using testing_support::TestWorld;
using Type = TrackObject::ObjectType;

namespace {

struct PowerupsInPlay : ::testing::Test {
  PowerupsInPlay() { GameOptions::get() = GameOptions{}; }
  ~PowerupsInPlay() override { GameOptions::get() = GameOptions{}; }
  void SetUp() override {
    ASSERT_TRUE(world.loadScene("Main"));
    world.step();
    world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    world.run(0.5);  // on the opening piece: nothing in the way for 150 units
  }
  Controller& runner() { return *Controller::Instance(); }
  PowerupController& power() { return *PowerupController::Instance(); }
  glm::vec3 pos() { return runner().player->transform().position(); }
  std::string state() { return GameGlobals::Instance()->currentGameState; }
  // Places the pickup ahead and runs into it.
  void collect(Type type) {
    eng::GameObject* p = TrackGenerator::Instance()->placeAhead(type, 25.f);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 120 && p->activeSelf(); ++i) world.step();
    ASSERT_FALSE(p->activeSelf()) << "collected";
  }
  bool magnetOn() { return power().getPowerUp(PowerUpType::Vacuum)->active; }
  // A pooled coin set down beside the runner's lane, `ahead` units in front.
  eng::GameObject* coinAt(float x, float ahead) {
    eng::GameObject* c = TrackGenerator::Instance()->placeAhead(Type::PointsSingle, ahead);
    if (c) c->transform().setPosition({x, 0.f, c->transform().position().z});
    return c;
  }
  TestWorld world{"powerups-play", 5};
};

TEST_F(PowerupsInPlay, TheMagnetPullsCoinsFromEveryLaneForTenSecondsAndAPauseDoesNotShortenIt) {
  collect(Type::PowerupVacuum);
  ASSERT_TRUE(magnetOn());
  eng::GameObject* model = runner().player->findChild(PowerupController::magnetNodePath(0));
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->findChild("vacuum"), nullptr) << "the magnet sits on the character";
  EXPECT_TRUE(world.find("Player/MagnetZone")->activeSelf());
  EXPECT_TRUE(world.find("UI/HUD/MagnetTimer")->activeSelf());

  // The runner stands from here on (its component off, as in a pause, but the game still in
  // play), so the rest of the track cannot end the run while the magnet's time is measured.
  runner().setEnabled(false);
  eng::GameObject* left = coinAt(-6.f, 15.f);
  eng::GameObject* right = coinAt(6.f, 18.f);
  ASSERT_TRUE(left && right);
  const int before = Achievements::Instance()->currentCoins;
  world.run(1.0);
  EXPECT_EQ(left->transform().position(), TrackGenerator::Instance()->rootPos) << "pulled in";
  EXPECT_EQ(right->transform().position(), TrackGenerator::Instance()->rootPos) << "pulled in";
  EXPECT_GE(Achievements::Instance()->currentCoins, before + 2);
  EXPECT_EQ(runner().trackIndex, 0) << "without leaving the middle lane";

  eng::Image* bar = world.find("UI/HUD/MagnetTimer/Bar/Fill")->getComponent<eng::Image>();
  world.run(3.0);
  const float fill = bar->fillAmount;
  EXPECT_NEAR(fill, 0.65f, 0.07f) << "about four of the ten seconds gone";
  world.find("States/onPauseGame")->getComponent<GameState>()->ExecuteAll();
  world.run(5.0);
  EXPECT_FLOAT_EQ(bar->fillAmount, fill) << "frozen while paused";
  EXPECT_FALSE(world.find("Player/MagnetZone")->activeSelf()) << "no pulling while paused";
  world.find("States/ResumeGame")->getComponent<GameState>()->ExecuteAll();
  world.run(0.3);
  EXPECT_TRUE(world.find("Player/MagnetZone")->activeSelf());
  EXPECT_TRUE(magnetOn());
  world.run(5.0);
  EXPECT_TRUE(magnetOn()) << "the pause did not count";
  world.run(2.5);
  EXPECT_FALSE(magnetOn()) << "ten seconds of running in all";
  EXPECT_FALSE(world.find("Player/MagnetZone")->activeSelf());
}

TEST_F(PowerupsInPlay, ASecondMagnetStartsTheTimeAgainAndCoinsPullOnlyOnTheRunnersLevel) {
  collect(Type::PowerupVacuum);
  runner().setEnabled(false);  // stands; the game stays in play
  world.run(6.0);
  ASSERT_TRUE(magnetOn());
  power().doVacuumCollected();  // another magnet, as a pickup would
  world.run(7.0);
  EXPECT_TRUE(magnetOn()) << "the second magnet's own ten seconds";
  world.run(5.0);
  EXPECT_FALSE(magnetOn());

  // A coin at 69 is on the track's level; the runner on the bonus stage does not pull it.
  power().doVacuumCollected();
  runner().player->transform().setPosition({0.f, 1000.f, pos().z});
  eng::GameObject* coin = coinAt(0.f, 10.f);
  ASSERT_NE(coin, nullptr);
  coin->transform().setPosition({0.f, 69.f, pos().z + 10.f});
  eng::Collider* trigger = coin->findChild("trigger")->getComponent<eng::Collider>();
  power().onCoinEnter(trigger);
  EXPECT_TRUE(trigger->enabled()) << "not pulled";
  coin->transform().setPosition({0.f, 1000.f, pos().z + 10.f});
  power().onCoinEnter(trigger);
  EXPECT_FALSE(trigger->enabled()) << "pulled once on the runner's level";
}

TEST_F(PowerupsInPlay, GameOverEndsTheMagnetAtOnce) {
  collect(Type::PowerupVacuum);
  ASSERT_TRUE(magnetOn());
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  world.run(0.3);
  EXPECT_FALSE(magnetOn());
  EXPECT_FALSE(world.find("Player/MagnetZone")->activeSelf());
}

TEST_F(PowerupsInPlay, TheShieldTakesOneObstacleAndTheNextCountsAgain) {
  collect(Type::PowerupBomb);
  eng::GameObject* shield = runner().player->findChild("playerController/Root/spiral2");
  ASSERT_NE(shield, nullptr);
  EXPECT_TRUE(shield->activeSelf());
  eng::GameObject* bale = TrackGenerator::Instance()->placeAhead(Type::BaleYellow1, 30.f);
  ASSERT_NE(bale, nullptr);
  world.run(1.2);
  EXPECT_EQ(runner().stumbleCount, 0) << "the shield took it";
  EXPECT_FALSE(runner().isGameOver);
  EXPECT_FALSE(shield->activeSelf());
  EXPECT_GT(pos().z, bale->transform().position().z) << "ran on through";
  TrackGenerator::Instance()->placeAhead(Type::BaleYellow1, 30.f);
  world.run(1.5);
  EXPECT_TRUE(runner().isGameOver) << "the next one counts again";
}

// A tunnel the shield knocked away comes back only once the runner is past it: after a pause
// taken inside it (its 2 s spent paused) it came back around the runner, whose mover was then
// pushed down through the ground out of the wall (found by the check mode, seed 14).
TEST_F(PowerupsInPlay, AnObstacleTheShieldTookComesBackOnlyBehindTheRunner) {
  collect(Type::PowerupBomb);
  eng::GameObject* tunnel = TrackGenerator::Instance()->placeAhead(Type::TunnelCenter, 25.f);
  ASSERT_NE(tunnel, nullptr);
  // The runner in the middle lane, the tunnel's left wall in front of it.
  tunnel->transform().setPosition(tunnel->transform().position() + glm::vec3(6.f, 0.f, 0.f));
  for (int i = 0; i < 90 && tunnel->activeSelf(); ++i) world.step();
  ASSERT_FALSE(tunnel->activeSelf()) << "the shield took the wall";
  world.step(6);
  ASSERT_LT(pos().z, tunnel->transform().position().z + 30.f) << "inside the wall's length";
  world.find("States/onPauseGame")->getComponent<GameState>()->ExecuteAll();
  world.run(3.0);
  EXPECT_FALSE(tunnel->activeSelf()) << "not around the paused runner";
  world.find("States/ResumeGame")->getComponent<GameState>()->ExecuteAll();
  float lowest = 1e9f;
  for (int i = 0; i < 90; ++i) {
    world.step();
    lowest = std::min(lowest, pos().y);
  }
  EXPECT_GT(lowest, -0.1f) << "on the ground all through";
  EXPECT_TRUE(tunnel->activeSelf()) << "back behind the runner";
  EXPECT_FALSE(runner().isGameOver);
}

TEST_F(PowerupsInPlay,
       TheSkyBonusLiftsTheRunnerToACoinFieldAndBringsItBackToStandUntilTheCountdown) {
  collect(Type::PowerupBomb1);
  const glm::vec3 left = power().arxx;
  eng::GameObject* stage = world.find("SkyStage");
  EXPECT_TRUE(stage->activeSelf());
  EXPECT_NEAR(pos().y, 1000.f, 1.f);
  EXPECT_FALSE(world.find("TrackSwitch")->activeSelf()) << "the track stops growing";
  EXPECT_EQ(world.find("SkyStage/coinsHolder")->transform().childCount(), 14 * 5);
  const float laid = TrackGenerator::Instance()->trackCurrentZ;
  world.run(2.0);
  EXPECT_NEAR(pos().y, 1000.f, 1.f) << "running on the cloud road";
  EXPECT_GT(Achievements::Instance()->currentCoins, 0);
  EXPECT_EQ(TrackGenerator::Instance()->trackCurrentZ, laid);

  world.run(9.2);  // 11 s after the pickup the countdown brings the runner back
  EXPECT_NEAR(pos().y, 0.f, 0.5f);
  EXPECT_NEAR(pos().z, left.z, 1.f);
  EXPECT_FALSE(stage->activeSelf());
  EXPECT_TRUE(world.find("TrackSwitch")->activeSelf());
  EXPECT_FALSE(runner().arxise) << "standing";
  const float z = pos().z;
  world.run(2.0);
  EXPECT_NEAR(pos().z, z, 0.01f) << "until the start countdown lets it go";
  EXPECT_EQ(state(), "OnGameRunning");
  world.run(2.5);
  EXPECT_TRUE(runner().arxise);
  EXPECT_GT(pos().z, z + 5.f) << "off again";
  EXPECT_LT(runner().timeEplased, 5.f + 1e-3f);
}

// At the top speed the runner covers 715 units in the bonus's 11 s, more than the stage's
// authored 640: the road goes on under it to the end, and so does the scenery beside it.
TEST_F(PowerupsInPlay, AtTheTopSpeedTheSkyRoadLastsTheWholeBonus) {
  runner().speed.start = runner().speed.end;  // the top speed from now on
  world.step();
  ASSERT_FLOAT_EQ(runner().currentLevelSpeed, 65.f);
  collect(Type::PowerupBomb1);
  const float from = pos().z;
  eng::GameObject* clouds = world.find("SkyStage/clouds");
  ASSERT_NE(clouds, nullptr);
  float lowest = 1e9f;
  while (power().inSkyBonus() && pos().y > 100.f) {
    lowest = std::min(lowest, pos().y);
    world.step();
  }
  EXPECT_GT(lowest, 999.f) << "on the road all the way";
  float ahead = -1e9f;
  for (eng::Transform* c : clouds->transform().children()) ahead = std::max(ahead, c->position().z);
  EXPECT_GT(ahead, from + 700.f) << "clouds went round to the far end";
  EXPECT_NEAR(pos().y, 0.f, 0.5f) << "back on the track";

  // The next bonus finds the stage as authored.
  eng::GameObject* stage = world.find("SkyStage");
  stage->setActive(true);
  float nearest = 1e9f;
  for (eng::Transform* c : clouds->transform().children())
    nearest = std::min(nearest, c->localPosition().z);
  EXPECT_FLOAT_EQ(nearest, -20.f) << "the first clouds are at the start again";
  EXPECT_FLOAT_EQ(world.find("SkyStage/ground")->transform().localPosition().z, 0.f);
  stage->setActive(false);
}

}  // namespace
