// The tutorial as the game plays it: a failure on the board and a restart that brings back a
// runner who is seen and collides again, and the menu's HOW TO PLAY, which loads the game again
// and runs the tutorial piece with the score locked from the first step.
#include <gtest/gtest.h>

#include <algorithm>

#include "adverts/gascr.h"
#include "platform/core/Engine.h"
#include "tests/tutorial/TutorialFixture.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"
#include "tutorial/TutorialLauncher.h"

using tutorial_test::MainScene;

namespace {

TEST(TutorialRun, AFailureSaysTryAgainASecondLaterAndTheRunnerComesBackSeenAndSolid) {
  MainScene m;
  m.startRun();
  Controller& c = m.runner();
  // Nobody swipes: the bale of the first lesson stops the runner.
  ASSERT_TRUE(m.runUntil([&] { return c.tutorialLastZ != 0.f; }, 20.0));
  const double failedAt = eng::Time::time();
  const float failZ = c.tutorialLastZ;
  EXPECT_NEAR(failZ, 389.2f, 1.f);
  eng::GameObject* hidden = GameGlobals::Instance()->playerController.get();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf()) << "the model is hidden at the failure";

  m.world.run(0.9);
  EXPECT_NE(m.tutorial()->shownMessage(), "Let's try it again !");
  m.world.run(0.15);
  EXPECT_EQ(m.tutorial()->shownMessage(), "Let's try it again !");
  m.world.run(2.3);
  EXPECT_EQ(m.tutorial()->shownMessage(), "Let's try it again !") << "2.5 s on the board";
  m.world.run(0.6);
  EXPECT_EQ(m.tutorial()->shownMessage(), "") << "then it slides out";

  ASSERT_TRUE(m.runUntil([&] { return m.pos().z < failZ - 100.f; }, 1.0));
  EXPECT_NEAR(eng::Time::time() - failedAt, 4.0, 0.05);
  EXPECT_NEAR(m.pos().z, failZ - 150.f, 1.5f);
  eng::GameObject* model = GameGlobals::Instance()->playerController.get();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->activeInHierarchy()) << "the runner is seen again";
  EXPECT_EQ(model->transform().parent(), &c.player->transform());
  auto* capsule = model->getComponent<eng::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_TRUE(capsule->isActiveAndEnabled());

  // The same bale stops it again: a second failure at the same place, still no game over.
  m.world.log().clear();
  ASSERT_TRUE(m.runUntil([&] { return !model->activeSelf(); }, 6.0));
  EXPECT_NEAR(c.tutorialLastZ, failZ, 1.f);
  EXPECT_TRUE(m.world.log().contains("bale - flag:"));
  EXPECT_EQ(c.stumbleCount, 0);
  EXPECT_EQ(c.gameOverCount, 0);
  EXPECT_EQ(m.state(), "OnGameRunning");
}

TEST(TutorialRun, HowToPlayLoadsTheGameAgainAndRunsTheTutorialWithTheScoreLocked) {
  MainScene m(1);
  ASSERT_EQ(m.tutorial(), nullptr);
  shop_test::tap(m.world, "UI/Menu/HowToPlayButton");
  EXPECT_EQ(eng::Prefs::getInt("tutorial", -1), 0);
  EXPECT_TRUE(TutorialLauncher::runPending());
  ASSERT_TRUE(
      m.runUntil([&] { return GameGlobals::Instance() && m.state() == "OnGameRunning"; }, 15.0));
  EXPECT_FALSE(TutorialLauncher::runPending());
  ASSERT_NE(m.tutorial(), nullptr);
  EXPECT_TRUE(m.score().scoresLock);
  m.world.step(2);
  std::vector<std::pair<float, std::string>> laid;
  for (eng::GameObject* g : TrackGenerator::Instance()->getActiveTracks())
    laid.emplace_back(g->transform().position().z, g->getComponent<Track>()->ID);
  std::sort(laid.begin(), laid.end());
  ASSERT_FALSE(laid.empty());
  EXPECT_EQ(laid.front(), std::make_pair(0.f, std::string("tutorial")));

  m.world.run(4.0);  // past the first coins and the first zones
  EXPECT_GT(m.pos().z, 100.f);
  EXPECT_EQ(m.score().currentScore, 0);
  EXPECT_EQ(m.score().currentCoins, 0);
  EXPECT_FALSE(m.world.find("UI/HUD/HighScoreAlert")->activeSelf())
      << "a locked score announces nothing";
  EXPECT_EQ(m.tutorial()->shownMessage(), "Let's get learn some moves.");

  // One advert component for the whole process: the reloaded scene's copy went away.
  int adverts = 0;
  for (eng::GameObject* r : m.world.engine().roots())
    if (r->getComponent<gascr>()) ++adverts;
  EXPECT_EQ(adverts, 1);
  EXPECT_EQ(eng::Prefs::getInt("review", 0), 2) << "one start counted";
}

}  // namespace
