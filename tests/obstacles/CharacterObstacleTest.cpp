// Enemies on the track, with the real enemy templates in front of the runner: the kick on a
// roll, jump or tap, the crash into an enemy that was not kicked, the zone's reactions, the
// shared karate move, and what the game flow asks of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "base/GameState.h"
#include "base/TrackObject.h"
#include "obstacles/CharacterObstacle.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "runner/EffetcController.h"
#include "tests/runner/RunnerFixture.h"
#include "track/TrackGenerator.h"

using testing_support::TestWorld;
using Dir = TouchController::SwipeDirection;

namespace {

// Beside the runner: a sound bank with the fight sounds, the effects root, a combat panel
// and four enemies — two in the middle lane 40 units apart, one on the right, one off-centre.
constexpr const char* kExtras = R"(,
  {"name": "EffetcsRoot"},
  {"name": "CombatPanel", "components": [{"type": "TweenPosition", "to": [0, 100, 0], "duration": 0.3}]},
  {"name": "Sound", "components": [{"type": "AudioController", "playerEffectsRoot": {"ref": "/Sound/player"},
     "villainEffectsRoot": {"ref": "/Sound/villain"}, "musicsRoot": {"ref": "/Sound/music"}}],
   "children": [
     {"name": "player", "components": [
       {"type": "AudioSource", "clip": "PlayerKarateSingle1"}, {"type": "AudioSource", "clip": "PlayerKarateSingle2"},
       {"type": "AudioSource", "clip": "PlayerKarateSingle3"}, {"type": "AudioSource", "clip": "PlayerKarateSingle4"},
       {"type": "AudioSource", "clip": "PlayerKarateMulti"}]},
     {"name": "villain", "components": [
       {"type": "AudioSource", "clip": "VillainHit1"}, {"type": "AudioSource", "clip": "VillainHit2"},
       {"type": "AudioSource", "clip": "VillainHit3"}, {"type": "AudioSource", "clip": "VillainHit4"}]},
     {"name": "music", "components": [{"type": "AudioSource", "clip": "MusicKungfu", "loop": true}]}]},
  {"template": "objects/enemy_croco", "name": "croco", "position": [0, 0, 200]},
  {"template": "objects/enemy_monke", "name": "monke", "position": [0, 0, 240]},
  {"template": "objects/enemy_gruba", "name": "gruba", "position": [6, 0, 200]},
  {"template": "objects/enemy_waba", "name": "waba", "position": [3, 0, 600]})";

const char* kKicks[] = {"kickFlying", "kickHurricane"};

bool anyPlaying(AudioController* bank, const std::string& prefix, int from, int to) {
  for (int i = from; i <= to; ++i) {
    AudioItem* item = bank->getAudoClip(prefix + std::to_string(i));
    if (item && item->audioSource.get() && item->audioSource->isPlaying()) return true;
  }
  return false;
}

bool playing(AudioController* bank, const std::string& name) {
  AudioItem* item = bank->getAudoClip(name);
  return item && item->audioSource.get() && item->audioSource->isPlaying();
}

class CharacterObstacleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Prefs::setInt("tutorial", 1);
    eng::Prefs::setInt("audio", 1);
    c = runner_fixture::startRun(world, kExtras);
    ASSERT_NE(c, nullptr);
    // The runner's model gets its animator so that the kick shows.
    eng::GameObject* model = world.find("Player/playerController");
    runnerAnim = model->addComponent<eng::Animator>();
    runnerAnim->loadController("player");
    eng::GameObject* quick = world.scenes().templates().get("effects/quickscore");
    ASSERT_NE(quick, nullptr);
    c->effetcs.push_back(quick);
    bank = AudioController::Instance();
    ASSERT_NE(bank, nullptr);
    for (const char* name : {"croco", "monke", "gruba", "waba"}) {
      CharacterObstacle* e = enemy(name);
      ASSERT_NE(e, nullptr) << name;
      e->doActive();  // as the track population does when it lays the enemy
    }
  }

  CharacterObstacle* enemy(const std::string& name) {
    eng::GameObject* o = world.find(name);
    return o ? o->getComponent<CharacterObstacle>() : nullptr;
  }
  eng::Animator* animatorOf(const std::string& name) { return enemy(name)->animator.get(); }
  float runnerZ() { return c->player->transform().position().z; }
  // Steps until the runner reaches z (the run goes on by itself).
  void runTo(float z) {
    for (int i = 0; i < 3000 && runnerZ() < z && !c->isGameOver; ++i) world.step();
  }
  // The runner starts over at z in the lane at x, settled on the ground.
  void placeRunner(float x, float z, int lane) {
    c->player->transform().setPosition({x, 0.f, z});
    c->trackIndex = lane;
    c->trackIndexTarget = lane;
    c->playerX = x;
    c->playerZ = z;
    world.step(5);
  }
  int effects(const std::string& id) {
    int n = 0;
    for (eng::Transform* t : world.find("EffetcsRoot")->transform().children()) {
      auto* fx = t->gameObject()->getComponent<EffetcController>();
      if (fx && fx->ID == id && !t->gameObject()->destroyQueued()) ++n;
    }
    return n;
  }
  int quickScores() { return effects("quickscore"); }
  bool kicking() {
    const std::string& s = runnerAnim->currentState();
    return s == kKicks[0] || s == kKicks[1];
  }

  TestWorld world{"enemies"};
  Controller* c = nullptr;
  eng::Animator* runnerAnim = nullptr;
  AudioController* bank = nullptr;
};

TEST_F(CharacterObstacleTest, TheEnemysLaneIsItsExactLaneCentre) {
  struct Case {
    float x;
    int lane;
  } cases[] = {{-6.f, -1}, {0.f, 0}, {6.f, 1}, {3.f, 0}, {-5.999f, 0}, {6.001f, 0}, {-12.f, 0}};
  for (const Case& k : cases) EXPECT_EQ(CharacterObstacle::laneOf(k.x), k.lane) << k.x;
}

// How the runner meets the middle-lane enemy at z 200, and what follows.
struct Approach {
  const char* what;
  Dir move;       // Null: none
  bool tap;       // a tap instead of a move
  float moveAtZ;  // where the move or tap is made
  bool beaten;
};

TEST_F(CharacterObstacleTest, ARollJumpOrTapInItsLaneBeatsTheEnemyAnythingElseMeetsItAsAnObstacle) {
  const Approach cases[] = {
      {"roll", Dir::Down, false, 185.f, true},
      {"jump", Dir::Up, false, 192.f, true},  // from further away the jump lifts it out of reach
      {"tap", Dir::Null, true, 185.f, true},
      {"plain run", Dir::Null, false, 185.f, false},
  };
  for (const Approach& k : cases) {
    SCOPED_TRACE(k.what);
    world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    for (const char* name : {"croco", "monke", "gruba", "waba"}) enemy(name)->doActive();
    for (eng::Transform* t : world.find("EffetcsRoot")->transform().children())
      world.engine().destroy(t->gameObject());
    placeRunner(0.f, 100.f, 0);
    CharacterObstacle* croco = enemy("croco");
    eng::Collider* block = croco->obstacleCollider.get();
    ASSERT_NE(block, nullptr) << "the template names its blocking collider";
    ASSERT_TRUE(block->enabled());

    runTo(k.moveAtZ);
    ASSERT_TRUE(croco->active) << "the runner is in the zone";
    EXPECT_FALSE(croco->karateMoveTrig) << "nothing happens beyond reach";
    if (k.move != Dir::Null) c->HandleSwipe(k.move);
    if (k.tap) {
      CharacterObstacle::onClick(c->player->transform().position());
      EXPECT_TRUE(CharacterObstacle::inKarateMove) << "a tap in a zone starts a kick";
      EXPECT_TRUE(kicking()) << runnerAnim->currentState();
      EXPECT_FALSE(croco->karateMoveTrig) << "the enemy is still out of reach";
    }
    for (int i = 0; i < 200 && !croco->karateMoveTrig && runnerZ() < 198.f && !c->isGameOver; ++i)
      world.step();
    EXPECT_EQ(croco->karateMoveTrig, k.beaten);
    EXPECT_EQ(block->enabled(), !k.beaten);
    if (k.beaten) {
      EXPECT_LT(glm::length(c->player->transform().position() - glm::vec3(0, 0, 200)), 10.f);
      EXPECT_GT(200.f - runnerZ(), 5.f) << "beaten well before contact";
      EXPECT_TRUE(kicking()) << runnerAnim->currentState();
      EXPECT_EQ(croco->animator->currentState(), "hit");
      EXPECT_EQ(quickScores(), 1);
      EXPECT_EQ(effects("enemyhit"), 1) << "the burst over the beaten enemy";
      EXPECT_TRUE(anyPlaying(bank, "VillainHit", 1, 4));
      EXPECT_TRUE(anyPlaying(bank, "PlayerKarateSingle", 1, 4) ||
                  playing(bank, "PlayerKarateMulti"));
      runTo(215.f);
      EXPECT_FALSE(c->isGameOver) << "the runner passes through a beaten enemy";
      // Kicked out of the way: the body is off the runner's lane, towards the verge, so neither
      // the runner nor the camera behind it meets it.
      const glm::vec3 body = croco->gameObject()->findChild("obstacle")->transform().position();
      EXPECT_GT(std::abs(body.x), 9.f) << "thrown aside, at x " << body.x;
      world.run(0.7);
      EXPECT_EQ(effects("enemyhit"), 0) << "and it goes by itself";
    } else {
      runTo(215.f);
      EXPECT_TRUE(c->isGameOver) << "a head-on crash ends the run";
      EXPECT_FALSE(croco->active) << "it stops reacting";
      EXPECT_EQ(croco->animator->currentState(), "hitBalance");
      EXPECT_EQ(quickScores(), 0);
    }
  }
}

TEST_F(CharacterObstacleTest, RollingOrJumpingInTheNeighbouringLaneNeverBeatsAnEnemy) {
  // The middle lane is cleared; the runner passes the right-lane enemy at z 200 with its zone
  // entered, rolling and then jumping.
  world.find("croco")->setActive(false);
  world.find("monke")->setActive(false);
  placeRunner(0.f, 100.f, 0);
  CharacterObstacle* gruba = enemy("gruba");
  gruba->OnPlayerEnter(c->player->getComponent<eng::Collider>());
  ASSERT_TRUE(gruba->active);
  runTo(190.f);
  c->HandleSwipe(Dir::Down);
  runTo(199.f);
  c->HandleSwipe(Dir::Up);
  runTo(210.f);
  EXPECT_FALSE(gruba->karateMoveTrig);
  EXPECT_TRUE(gruba->obstacleCollider->enabled());
  EXPECT_FALSE(c->isGameOver);

  // The enemy at x 3 counts as the middle lane: rolling past it in the right lane (inside its
  // zone, which is 6 wide) does not beat it.
  placeRunner(6.f, 570.f, 1);
  CharacterObstacle* waba = enemy("waba");
  runTo(590.f);
  ASSERT_TRUE(waba->active);
  c->HandleSwipe(Dir::Down);
  runTo(600.f);
  EXPECT_FALSE(waba->karateMoveTrig);
  EXPECT_FALSE(c->isGameOver);
}

TEST_F(CharacterObstacleTest, OneKickBeatsEveryEnemyWithinReachInTheLaneUntilAZoneIsLeft) {
  placeRunner(0.f, 100.f, 0);
  runTo(185.f);
  CharacterObstacle::onClick(c->player->transform().position());
  ASSERT_TRUE(CharacterObstacle::inKarateMove);
  runTo(192.f);
  EXPECT_TRUE(enemy("croco")->karateMoveTrig);
  // Still inside the second enemy's zone when the first zone ends: leaving it ends the move.
  runTo(235.f);
  EXPECT_FALSE(enemy("croco")->active) << "left the first zone";
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  EXPECT_TRUE(enemy("monke")->active);
  EXPECT_FALSE(enemy("monke")->karateMoveTrig) << "the move ended with the first zone";
  EXPECT_TRUE(c->isGameOver || enemy("monke")->obstacleCollider->enabled());

  // With the move still under way, a second enemy in reach goes down without a new kick.
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  for (const char* name : {"croco", "monke"}) enemy(name)->doActive();
  placeRunner(0.f, 225.f, 0);
  CharacterObstacle* monke = enemy("monke");
  ASSERT_TRUE(monke->active);
  CharacterObstacle::inKarateMove = true;
  runnerAnim->play("run");
  runTo(233.f);
  EXPECT_TRUE(monke->karateMoveTrig);
  EXPECT_EQ(runnerAnim->currentState(), "run") << "no new kick";
}

TEST_F(CharacterObstacleTest, ATapOutsideEveryZoneDoesNothing) {
  placeRunner(0.f, 100.f, 0);
  CharacterObstacle::onClick(c->player->transform().position());
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  // Beside a zone, in the next lane.
  placeRunner(-6.f, 185.f, -1);
  CharacterObstacle::onClick(c->player->transform().position());
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  EXPECT_NE(runnerAnim->currentState(), "kickFlying");
}

TEST_F(CharacterObstacleTest, TheZoneReadiesTheEnemyAndCloseUpPlaysOncePerVisit) {
  CharacterObstacle* croco = enemy("croco");
  eng::Animator* anim = animatorOf("croco");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->currentState(), "characterObstacleIdle") << "placed";
  placeRunner(0.f, 100.f, 0);
  runTo(133.f);
  EXPECT_TRUE(croco->active) << "the zone reaches 70 units ahead";
  EXPECT_EQ(anim->currentState(), "characterObstacleReady");
  EXPECT_FALSE(croco->tooCloseTrig);
  runTo(142.f);
  EXPECT_TRUE(croco->tooCloseTrig);
  const std::string close = anim->currentState();
  EXPECT_TRUE(close == "close1" || close == "close2") << close;

  // Backing off and coming near again in the same visit: no second close-up.
  anim->play("characterObstacleReady");
  placeRunner(0.f, 138.f, 0);
  runTo(142.f);
  EXPECT_EQ(anim->currentState(), "characterObstacleReady");

  // Pausing changes nothing.
  GameGlobals::Instance()->handlePause(true);
  GameGlobals::Instance()->handlePause(false);
  EXPECT_TRUE(croco->active && croco->tooCloseTrig);
  EXPECT_FALSE(croco->karateMoveTrig);

  // Leaving the zone ends the visit; the enemy freezes half a second later.
  placeRunner(0.f, 60.f, 0);
  EXPECT_FALSE(croco->active || croco->tooCloseTrig);
  EXPECT_TRUE(anim->enabled());
  world.run(0.55);
  EXPECT_FALSE(anim->enabled());

  // A new visit readies it again, and the close-up can play again.
  placeRunner(0.f, 132.f, 0);
  EXPECT_TRUE(croco->active);
  EXPECT_TRUE(anim->enabled());
  runTo(142.f);
  EXPECT_TRUE(croco->tooCloseTrig);
}

TEST_F(CharacterObstacleTest, OnlyTheRunnerInPlayStartsAVisit) {
  CharacterObstacle* croco = enemy("croco");
  eng::Collider* runnerBody = c->player->getComponent<eng::Collider>();
  eng::Collider* model = world.find("Player/playerController")->getComponent<eng::Collider>();
  croco->OnPlayerEnter(nullptr);
  croco->OnPlayerEnter(model);
  EXPECT_FALSE(croco->active) << "only the object named Player counts";
  GameGlobals::Instance()->currentGameState = "onPauseGame";
  croco->OnPlayerEnter(runnerBody);
  EXPECT_FALSE(croco->active) << "not in play";
  GameGlobals::Instance()->currentGameState = "OnGameRunning";
  croco->OnPlayerEnter(runnerBody);
  EXPECT_TRUE(croco->active);
  croco->OnPlayerExit(model);
  EXPECT_TRUE(croco->active);
  croco->OnPlayerExit(runnerBody);
  EXPECT_FALSE(croco->active);
}

TEST_F(CharacterObstacleTest, DeactivationClearsTheVisitAndPlacementBringsTheBlockBack) {
  placeRunner(0.f, 100.f, 0);
  runTo(185.f);
  c->HandleSwipe(Dir::Down);
  runTo(195.f);
  CharacterObstacle* croco = enemy("croco");
  ASSERT_TRUE(croco->karateMoveTrig);
  croco->lastWarrior = true;
  croco->doDeactive();  // as the track recycling does
  EXPECT_FALSE(croco->active || croco->tooCloseTrig || croco->karateMoveTrig || croco->lastWarrior);
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  EXPECT_FALSE(croco->obstacleCollider->enabled()) << "stays open until placed again";
  world.run(0.6);
  EXPECT_FALSE(croco->animator->enabled());
  croco->doActive();
  EXPECT_TRUE(croco->obstacleCollider->enabled());
  EXPECT_TRUE(croco->animator->enabled());
  EXPECT_EQ(croco->animator->currentState(), "characterObstacleIdle");
}

TEST_F(CharacterObstacleTest, TheShieldAbsorbsAnEnemyWithAKick) {
  world.find("Player/playerController/Root/spiral2")->setActive(true);
  placeRunner(0.f, 100.f, 0);
  runTo(202.f);
  EXPECT_FALSE(c->isGameOver);
  EXPECT_TRUE(CharacterObstacle::inKarateMove);
  EXPECT_TRUE(kicking()) << runnerAnim->currentState();
}

TEST_F(CharacterObstacleTest, DeathAndResetEndTheFight) {
  auto* panel = world.find("CombatPanel")->getComponent<eng::TweenPosition>();
  panel->PlayForward();
  bank->playSound("MusicKungfu", false);
  CharacterObstacle::inKarateMove = true;
  GameGlobals::Instance()->handleDeath();
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  EXPECT_FALSE(panel->playingForward()) << "the combat panel slides back out";
  world.run(1.0);
  EXPECT_FALSE(playing(bank, "MusicKungfu")) << "faded out";

  bank->playSound("MusicKungfu", false);
  CharacterObstacle::inKarateMove = true;
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  world.run(1.0);
  EXPECT_FALSE(playing(bank, "MusicKungfu"));
}

}  // namespace

namespace {

// The track lays an enemy from a placeholder and recycles it: the placeholder's settings go
// over, the enemy stands idle with its block on, and recycling ends its visit.
TEST(CharacterObstaclePlacement, TheTrackHandsOverThePlaceholderSettingsAndRecyclingEndsTheVisit) {
  TestWorld world{"enemy-placement"};
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "T", "objects": [
    {"name": "Game", "components": [{"type": "TrackGenerator", "fixTrack": {"template": "tracks/croco_lane"},
       "trackObjects": [{"template": "objects/enemy_croco"}]}]},
    {"name": "Player"}, {"name": "TracksRoot"}, {"name": "TrackObjectsRoot"},
    {"name": "piece", "children": [{"name": "trackObjects", "children": [
      {"name": "enemy_1", "position": [6, 0, 80], "components": [
        {"type": "TrackObject", "objectGroup": "CharacterObstacles", "placeHolder": true},
        {"type": "CharacterObstacle", "lastWarrior": true, "singleWarrior": true}]}]}]}]})"));
  auto* gen = world.find("Game")->getComponent<TrackGenerator>();
  ASSERT_NE(gen, nullptr);
  gen->setEnabled(false);
  world.step();
  eng::GameObject* objects = world.find("piece/trackObjects");
  gen->populateTrackObjects(objects);
  CharacterObstacle* placed = nullptr;
  for (eng::Transform* t : objects->transform().children())
    if (!t->gameObject()->getComponent<TrackObject>()->placeHolder)
      placed = t->gameObject()->getComponent<CharacterObstacle>();
  ASSERT_NE(placed, nullptr) << "the croco was laid";
  EXPECT_TRUE(placed->lastWarrior);
  EXPECT_TRUE(placed->singleWarrior);
  EXPECT_EQ(placed->transform().position(), glm::vec3(6, 0, 80));
  EXPECT_TRUE(placed->obstacleCollider->enabled());
  EXPECT_EQ(placed->animator->currentState(), "characterObstacleIdle");

  placed->active = placed->tooCloseTrig = placed->karateMoveTrig = true;
  CharacterObstacle::inKarateMove = true;
  gen->disposeTrackAndTrackObjects(world.find("piece"), false);
  EXPECT_FALSE(placed->active || placed->tooCloseTrig || placed->karateMoveTrig);
  EXPECT_FALSE(placed->lastWarrior) << "cleared for its next placement";
  EXPECT_TRUE(placed->singleWarrior);
  EXPECT_FALSE(CharacterObstacle::inKarateMove);
  EXPECT_FALSE(placed->gameObject()->activeSelf()) << "parked";
}

}  // namespace
