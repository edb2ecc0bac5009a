// What the runner's trigger capsule touched and what follows: hit zones on real collider
// bounds, side pushes, head-on crashes, corners, the shield, the tutorial restart, the
// run-end checks and the tags that are not obstacles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "base/TrackObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Prefs.h"
#include "presentation/CameraController.h"
#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;
using HL = Controller::HitLocation;
using SL = Controller::StumbleLocation;

namespace {

// The enum value is the index, so the order of the names must follow the order of HitLocation.
// Comparing names and not numbers makes a failed zone check readable.
const char* zoneName(HL h) {
  static const char* names[] = {"Left",  "XMiddle", "Right",   "Upper", "YMiddle",
                                "Lower", "Before",  "ZMiddle", "After"};
  return names[static_cast<int>(h)];
}

// An obstacle as the track lays them: a parent carrying a TrackObject and a child with a
// box collider at `centre` (world) of edge lengths `size`.
eng::BoxCollider* addBox(TestWorld& w, const std::string& name, glm::vec3 centre, glm::vec3 size,
                         const std::string& tag = "obstacle", bool trigger = false) {
  // The holder carries the TrackObject and the collider sits on its child, because the contact
  // code looks for the track object on the parent. The ID "test_" + name is what the ID lookup
  // test expects back.
  eng::GameObject* parent = w.engine().createObject(name + " holder");
  parent->addComponent<TrackObject>()->ID = "test_" + name;
  eng::GameObject* o = w.engine().createObject(name, parent);
  o->setTag(tag);
  // Set after the object has its parent and as a world position, so the box ends up at centre
  // wherever the holder stands.
  o->transform().setPosition(centre);
  auto* box = o->addComponent<eng::BoxCollider>();
  box->setSize(size);
  // Boxes are solid unless asked otherwise, so the same helper makes walls that stop the runner
  // and zones it passes through.
  if (trigger) box->setTrigger(true);
  return box;
}

// Gives each test a fresh world with the run already started. The helpers move the runner directly
// or step frames until something happens; tests that go through a table of cases with lasting
// effects build a further world for each case.
struct CollisionTest : ::testing::Test {
  TestWorld world{"collision"};
  Controller* c = nullptr;
  void SetUp() override { start(); }
  void start(const std::string& extra = "") {
    c = runner_fixture::startRun(world, extra);
    ASSERT_NE(c, nullptr);
    // The tutorial has its own failure rules, so the other tests depend on it being marked done
    // here. The tutorial tests set it back to 0 after the start, since the start would overwrite
    // an earlier value.
    ASSERT_EQ(eng::Prefs::getInt("tutorial", 0), 1) << "the first start marks the tutorial done";
  }
  glm::vec3 pos() { return c->player->transform().position(); }
  void place(glm::vec3 p) { c->player->transform().setPosition(p); }
  std::string state() { return GameGlobals::Instance()->currentGameState; }
  // Steps frames until `done` holds or `seconds` pass; true when it held.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    // Assumes 60 frames a second; the extra frame makes up for the fraction cut off by the cast.
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step.
    for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
      if (done()) return true;
      world.step();
    }
    return done();
  }
  // The 10 s limit turns a runner that got stuck into a failed assertion instead of an endless
  // loop.
  bool runToZ(float z) {
    return runUntil([&] { return pos().z >= z; }, 10.0);
  }
};

// ---------------------------------------------------------------------------------------
// Hit zones. The runner's trigger capsule spans x +-0.79 around it and y 0.05 to 4.25
// above its feet (height 4.2); zone widths: 1.92 across, 0.32 and 0.65 of the height up,
// 18 units of front zone and a rear zone of 18 (deep, > 31) or half the depth (shallow).

struct ZoneCase {
  // One placement of box and runner with the zone expected on each axis.
  const char* label;
  glm::vec3 centre, size;  // the obstacle's box
  glm::vec3 runner;        // the runner's position
  HL x, y, z;
};

TEST_F(CollisionTest, HitZonesComeFromTheOverlapOfTheWorldBounds) {
  const ZoneCase cases[] = {
      // Across a lane-wide box (x -3..3) at chest height, runner in its front zone.
      {"centred", {0, 2.5f, 105}, {6, 5, 10}, {0, 0, 101}, HL::XMiddle, HL::YMiddle, HL::Before},
      {"from the left, just inside the side zone",
       {0, 2.5f, 105},
       {6, 5, 10},
       {-1.1f, 0, 101},
       HL::Left,
       HL::YMiddle,
       HL::Before},
      {"from the left, just past the side zone",
       {0, 2.5f, 105},
       {6, 5, 10},
       {-1.0f, 0, 101},
       HL::XMiddle,
       HL::YMiddle,
       HL::Before},
      {"from the right, just inside the side zone",
       {0, 2.5f, 105},
       {6, 5, 10},
       {1.1f, 0, 101},
       HL::Right,
       HL::YMiddle,
       HL::Before},
      {"from the right, just past the side zone",
       {0, 2.5f, 105},
       {6, 5, 10},
       {1.0f, 0, 101},
       HL::XMiddle,
       HL::YMiddle,
       HL::Before},
      {"grazing the left face",
       {6, 2.5f, 105},
       {6, 5, 10},
       {2.3f, 0, 101},
       HL::Left,
       HL::YMiddle,
       HL::Before},
      {"grazing the right face",
       {-6, 2.5f, 105},
       {6, 5, 10},
       {-2.3f, 0, 101},
       HL::Right,
       HL::YMiddle,
       HL::Before},
      {"a narrow post hit dead centre reads right (tested first)",
       {0, 2.5f, 105},
       {3, 5, 10},
       {0, 0, 101},
       HL::Right,
       HL::YMiddle,
       HL::Before},
      // Up the runner's body.
      {"feet: a low hurdle",
       {0, 0.5f, 105},
       {6, 1, 10},
       {0, 0, 101},
       HL::XMiddle,
       HL::Lower,
       HL::Before},
      {"knee high, still low (share 0.29)",
       {0, 1.25f, 105},
       {6, 2.5f, 10},
       {0, 0, 101},
       HL::XMiddle,
       HL::Lower,
       HL::Before},
      {"a little higher, middle (share 0.33)",
       {0, 1.4f, 105},
       {6, 2.8f, 10},
       {0, 0, 101},
       HL::XMiddle,
       HL::YMiddle,
       HL::Before},
      {"chest", {0, 2.25f, 105}, {6, 1.5f, 10}, {0, 0, 101}, HL::XMiddle, HL::YMiddle, HL::Before},
      {"shoulders, still middle (share 0.64)",
       {0, 2.75f, 105},
       {6, 2.5f, 10},
       {0, 0, 101},
       HL::XMiddle,
       HL::YMiddle,
       HL::Before},
      {"shoulders, upper (share 0.68)",
       {0, 2.9f, 105},
       {6, 2.2f, 10},
       {0, 0, 101},
       HL::XMiddle,
       HL::Upper,
       HL::Before},
      {"head: a bar above the feet",
       {0, 5.75f, 105},
       {6, 4.5f, 10},
       {0, 0, 101},
       HL::XMiddle,
       HL::Upper,
       HL::Before},
      {"in the air over a hurdle the overlap is at the feet",
       {0, 0.75f, 105},
       {6, 1.5f, 10},
       {0, 1, 101},
       HL::XMiddle,
       HL::Lower,
       HL::Before},
      // Along a deep box (z 100..140, rear zone 18): front zone to 118, rear from 122.
      {"deep: front zone",
       {6, 2.5f, 120},
       {6, 5, 40},
       {2.3f, 0, 117.5f},
       HL::Left,
       HL::YMiddle,
       HL::Before},
      {"deep: middle stretch",
       {6, 2.5f, 120},
       {6, 5, 40},
       {2.3f, 0, 118.5f},
       HL::Left,
       HL::YMiddle,
       HL::ZMiddle},
      {"deep: middle stretch up to its rear zone",
       {6, 2.5f, 120},
       {6, 5, 40},
       {2.3f, 0, 121.5f},
       HL::Left,
       HL::YMiddle,
       HL::ZMiddle},
      {"deep: rear zone",
       {6, 2.5f, 120},
       {6, 5, 40},
       {2.3f, 0, 122.5f},
       HL::Left,
       HL::YMiddle,
       HL::After},
      // Along a shallow box (z 100..120, rear zone 10): the front zone wins over the rear.
      {"shallow: front zone",
       {6, 2.5f, 110},
       {6, 5, 20},
       {2.3f, 0, 101},
       HL::Left,
       HL::YMiddle,
       HL::Before},
      {"shallow: past its rear line but in the front zone",
       {6, 2.5f, 110},
       {6, 5, 20},
       {2.3f, 0, 117.5f},
       HL::Left,
       HL::YMiddle,
       HL::Before},
      {"shallow: rear zone",
       {6, 2.5f, 110},
       {6, 5, 20},
       {2.3f, 0, 118.5f},
       HL::Left,
       HL::YMiddle,
       HL::After},
  };
  // The counter is raised while the shift is computed, so a box's name and its place use the same
  // number: the first case is box1, moved 200 along z. The last of the 23 is moved 4600, still
  // short of the settings box at 5120.
  int i = 0;
  for (const ZoneCase& zc : cases) {
    SCOPED_TRACE(zc.label);
    // Each case far from the others so that only its own box is near the runner.
    const glm::vec3 shift(0, 0, 200.f * static_cast<float>(++i));
    eng::BoxCollider* box = addBox(world, "box" + std::to_string(i), zc.centre + shift, zc.size);
    place(zc.runner + shift);
    // The zones are asked for directly and no frame is stepped, so the runner stays exactly where
    // it was placed and the physics cannot report a contact of its own.
    const Controller::HitZones z = c->analizeHit(box);
    EXPECT_STREQ(zoneName(z.x), zoneName(zc.x));
    EXPECT_STREQ(zoneName(z.y), zoneName(zc.y));
    EXPECT_STREQ(zoneName(z.z), zoneName(zc.z));
  }
  // The depth that makes a box deep is a setting: at 50 the 40-deep box is shallow, and the
  // runner beside its middle stretch is already in its rear half.
  eng::BoxCollider* box = addBox(world, "settings", {6, 2.5f, 5120}, {6, 5, 40});
  // The box spans z 5100 to 5140 and the runner is 21.5 in, past the front zone of 18. As a deep
  // box its rear zone starts at 5122, so this is the middle; as a shallow one it starts at half
  // the depth, 5120, so the same spot is the rear.
  place({2.3f, 0, 5121.5f});
  EXPECT_STREQ(zoneName(c->analizeHit(box).z), "ZMiddle");
  c->hitZOffset = 50;
  EXPECT_STREQ(zoneName(c->analizeHit(box).z), "After");
}

// ---------------------------------------------------------------------------------------
// Contact handling, called directly with the runner placed beside a box.

struct ContactCase {
  // One contact with the lane state before it and the result expected after it. Lanes count from
  // the middle, -1, 0 and 1, and are 6 units apart.
  const char* label;
  const char* name;        // the collider object's name
  glm::vec3 centre, size;  // its box
  glm::vec3 runner;
  int trackMovementLast;  // the last lane move (0: never moved)
  int laneBefore;         // the lane the runner is heading for
  const char* logLine;    // a line the handling writes ("" for none beyond the flags)
  int stumbles;           // onStumple invocations
  bool gameOver;
  int laneAfter;
};

// Besides the zones, the outcome depends on the last lane move. The crate at x 0.6..6.6 is clipped
// by a runner at 0 in its left zone: with a last move of 0 that is a head-on crash, with -1 it is
// a corner and the runner is pushed to lane -1. A push moves the target lane by one, so lane 1
// with a left push gives 0.
TEST_F(CollisionTest, EachContactBranchStumblesPushesOrCrashes) {
  // Both boxes are 60 deep, more than the 31 that makes a box deep, so the front zone ends at z
  // 118 and the rear zone starts at 142. A runner at 105, 125 or 150 is therefore in the front,
  // middle or rear zone.
  const glm::vec3 deepRight(6, 2.5f, 130), deepLeft(-6, 2.5f, 130), deep(6, 5, 60);  // z 100..160
  const ContactCase cases[] = {
      {"side of a long box from the left: pushed back left",
       "long",
       deepRight,
       deep,
       {2.3f, 0, 125},
       1,
       1,
       "long Left Side",
       1,
       false,
       0},
      {"side of a long box from the right: pushed back right",
       "long",
       deepLeft,
       deep,
       {-2.3f, 0, 125},
       -1,
       -1,
       "long Right Side",
       1,
       false,
       0},
      {"side entry in the front zone counts as a side",
       "long",
       deepRight,
       deep,
       {2.3f, 0, 105},
       1,
       1,
       "long Left Side",
       1,
       false,
       0},
      {"inside the middle of a long box: nothing",
       "long",
       deepRight,
       deep,
       {6, 0, 125},
       1,
       1,
       " fixlane",
       0,
       false,
       1},
      {"hangBridge 1 reverses the right push of a runner moving right",
       "hangBridge 1",
       deepLeft,
       deep,
       {-2.3f, 0, 125},
       1,
       0,
       "hangBridge 1 Right Side",
       1,
       false,
       -1},
      {"other names push right as usual",
       "bridge",
       deepLeft,
       deep,
       {-2.3f, 0, 125},
       1,
       0,
       "bridge Right Side",
       1,
       false,
       1},
      {"front left corner after a lane change: pushed left",
       "crate",
       {9.6f, 2.5f, 82},
       {6, 5, 4},
       {6, 0, 79.3f},
       1,
       1,
       "crate Front Left Corner",
       1,
       false,
       0},
      {"front right corner after a lane change: pushed right",
       "crate",
       {-9.6f, 2.5f, 82},
       {6, 5, 4},
       {-6, 0, 79.3f},
       -1,
       -1,
       "crate Front Right Corner",
       1,
       false,
       0},
      {"a corner clipped by a runner that never changed lane is head-on",
       "crate",
       {3.6f, 2.5f, 82},
       {6, 5, 4},
       {0, 0, 79.3f},
       0,
       0,
       "crate Front Middle",
       1,
       true,
       0},
      {"the same corner after a lane change is a corner",
       "crate",
       {3.6f, 2.5f, 82},
       {6, 5, 4},
       {0, 0, 79.3f},
       -1,
       0,
       "crate Front Left Corner",
       1,
       false,
       -1},
      {"back left corner: pushed left",
       "long",
       deepRight,
       deep,
       {2.3f, 0, 150},
       1,
       1,
       "long Back Left Corner",
       1,
       false,
       0},
      {"back right corner: pushed right",
       "long",
       deepLeft,
       deep,
       {-2.3f, 0, 150},
       -1,
       -1,
       "long Back Right Corner",
       1,
       false,
       0},
      {"head-on, feet",
       "hurdle",
       {0, 0.5f, 82},
       {5, 1, 4},
       {0, 0, 79.3f},
       0,
       0,
       "hurdle Front Lower",
       1,
       true,
       0},
      {"head-on, chest",
       "wall",
       {0, 2.5f, 82},
       {5, 5, 4},
       {0, 0, 79.3f},
       0,
       0,
       "wall Front Middle",
       1,
       true,
       0},
      {"head-on, head",
       "bar",
       {0, 5.9f, 82},
       {5, 4, 4},
       {0, 0, 79.3f},
       0,
       0,
       "bar Front Upper",
       1,
       true,
       0},
      {"head-on in the rear zone: nothing",
       "wall",
       {0, 2.5f, 115},
       {5, 5, 30},
       {0, 0, 119},
       0,
       0,
       "",
       0,
       false,
       0},
      {"a moving animal struck from the side in its front zone ends the run",
       "movingMesh",
       deepRight,
       deep,
       {2.3f, 0, 105},
       1,
       1,
       "movingMesh - flag:True flag2:False flag3:True",
       1,
       true,
       0},
  };
  for (const ContactCase& cc : cases) {
    SCOPED_TRACE(cc.label);
    // A world for each case, because a crash ends the run and a push changes the lane, and either
    // would leak into the next case.
    TestWorld w{"collision-case"};
    Controller* k = runner_fixture::startRun(w);
    ASSERT_NE(k, nullptr);
    eng::BoxCollider* box = addBox(w, cc.name, cc.centre, cc.size);
    k->player->transform().setPosition(cc.runner);
    // The lane state is written by hand, as if the lane change had been made. Both the current and
    // the target lane are set, so the push starts from a runner that is settled in laneBefore.
    k->trackMovementLast = cc.trackMovementLast;
    k->trackIndexTarget = k->trackIndex = cc.laneBefore;
    // Drops what starting the run has logged, so that the search below can match only lines
    // written by this contact.
    w.log().clear();
    k->OnCharacterColliderEnterTrigger(box);
    // An empty logLine skips the search; the expected counts and lane still have to hold.
    if (*cc.logLine) {
      EXPECT_TRUE(w.log().contains(cc.logLine)) << "missing \"" << cc.logLine << "\"";
    }
    EXPECT_EQ(k->stumbleCount, cc.stumbles);
    EXPECT_EQ(k->isGameOver, cc.gameOver);
    // The count shows that the onGameOver list ran exactly once, which the isGameOver flag alone
    // could not tell.
    EXPECT_EQ(k->gameOverCount, cc.gameOver ? 1 : 0);
    EXPECT_EQ(k->trackIndexTarget, cc.laneAfter);
    EXPECT_EQ(GameGlobals::Instance()->currentGameState,
              cc.gameOver ? "onGameOver" : "OnGameRunning");
  }
}

// A runner position and last move, with the whole diagnostic line expected for them.
struct FlagCase {
  glm::vec3 runner;
  int trackMovementLast;
  const char* line;
};

// The first flag is true when the last move led towards the box's middle, or the runner is exactly
// at it: at x 2.3 a move of 1 leads to 6, and so does -1 from 9.5. The second is true while the
// runner is before the near face at z 100, as at 99. The third needs the first and a place inside
// the front zone, so 105 gives it with a move of 1 but not with -1 or 0.
TEST_F(CollisionTest, TheDiagnosticLineNamesTheColliderAndItsThreeFlags) {
  // A deep box in the right lane, x 3..9 (middle 6), z 100..160.
  eng::BoxCollider* box = addBox(world, "long", {6, 2.5f, 130}, {6, 5, 60});
  const FlagCase cases[] = {
      {{2.3f, 0, 125}, 1, "long - flag:True flag2:False flag3:False"},  // moving into it, alongside
      {{2.3f, 0, 105}, 1, "long - flag:True flag2:False flag3:True"},  // the same in its front zone
      {{2.3f, 0, 99}, 1, "long - flag:True flag2:True flag3:False"},   // still in front of it
      {{2.3f, 0, 105}, -1, "long - flag:False flag2:False flag3:False"},  // moving away from it
      {{2.3f, 0, 105}, 0, "long - flag:False flag2:False flag3:False"},   // never moved
      {{6, 0, 125}, 0, "long - flag:True flag2:False flag3:False"},       // exactly at its middle
      {{9.5f, 0, 125}, -1, "long - flag:True flag2:False flag3:False"},  // right of it, moving left
  };
  for (const FlagCase& fc : cases) {
    SCOPED_TRACE(fc.line);
    // Contacts are ignored once the run is over, so the flag is cleared to keep one case from
    // silencing the next in this shared world.
    c->isGameOver = false;
    place(fc.runner);
    c->trackMovementLast = fc.trackMovementLast;
    world.log().clear();
    c->OnCharacterColliderEnterTrigger(box);
    ASSERT_FALSE(world.log().lines().empty());
    // The diagnostic line has to be the first one written, ahead of the lines that name a side or
    // corner, and it is compared whole.
    EXPECT_EQ(world.log().lines().front().text, fc.line);
  }
}

// Box and runner stand exactly as in the head-on chest case, which ends the run, so the tag is the
// only thing that can make the difference here. An empty log shows that the contact is dropped
// before the diagnostic line.
TEST_F(CollisionTest, TagsOtherThanObstacleAreNotAnalysed) {
  for (const char* tag : {"ground", "powerup", "", "decor"}) {
    SCOPED_TRACE(std::string("tag \"") + tag + "\"");
    eng::BoxCollider* box = addBox(world, "thing", {0, 2.5f, 82}, {5, 5, 4}, tag);
    place({0, 0, 79.3f});
    world.log().clear();
    c->OnCharacterColliderEnterTrigger(box);
    // The text after << is evaluated only when the check fails, and then the log has at least one
    // line, so front() is never called on an empty list.
    EXPECT_TRUE(world.log().lines().empty()) << world.log().lines().front().text;
    EXPECT_EQ(c->stumbleCount, 0);
    EXPECT_FALSE(c->isGameOver);
  }
}

// The obstacle tag alone is not enough: this box has no parent that could carry a TrackObject. It
// stands where a box with a holder would end the run.
TEST_F(CollisionTest, AnObstacleWithoutAHolderObjectIsSkipped) {
  eng::GameObject* lone = world.engine().createObject("lone");
  lone->setTag("obstacle");
  lone->transform().setPosition({0, 2.5f, 82});
  auto* box = lone->addComponent<eng::BoxCollider>();
  box->setSize({5, 5, 4});
  place({0, 0, 79.3f});
  c->OnCharacterColliderEnterTrigger(box);
  EXPECT_EQ(c->stumbleCount, 0);
  EXPECT_FALSE(c->isGameOver);
}

// ---------------------------------------------------------------------------------------
// Through the physics: the runner runs into boxes on the flat test ground.

struct HeadOnCase {
  // The name is also the start of the log line, so it ties the line to this box.
  const char* name;
  glm::vec3 centre, size;
  const char* line;
};

// The height zone decides the line. The hurdle's top at 2.6 puts the middle of the overlap at
// 1.325, a share of 0.30 and just under the low limit of 0.32; the wall covers the whole capsule,
// a share of 0.5; the bar starts at 3.9 and meets only the top of the capsule, which ends at 4.25.
TEST_F(CollisionTest, RunningHeadOnIntoABoxEndsTheRunByHeight) {
  const HeadOnCase cases[] = {
      // As tall as the game's low barrier: the mover's step climbs ledges up to about 1.
      {"hurdle", {0, 1.3f, 62}, {5.6f, 2.6f, 1}, "hurdle Front Lower"},
      {"wall", {0, 2.5f, 62}, {5, 5, 4}, "wall Front Middle"},
      {"bar", {0, 5.9f, 62}, {5, 4, 4}, "bar Front Upper"},
  };
  for (const HeadOnCase& hc : cases) {
    SCOPED_TRACE(hc.name);
    TestWorld w{"collision-headon"};
    Controller* k = runner_fixture::startRun(w);
    ASSERT_NE(k, nullptr);
    addBox(w, hc.name, hc.centre, hc.size);
    // Gives the runner 4 s to reach the box and stops at the crash, so the checks below see the
    // state of that very frame.
    for (int i = 0; i < 240 && !k->isGameOver; ++i) w.step();
    ASSERT_TRUE(k->isGameOver) << "never crashed; runner at z "
                               << k->player->transform().position().z;
    // Whether the runner is exactly at the box's middle depends on the mover's last digits, so
    // only the "still in front" part of the line is fixed here.
    EXPECT_TRUE(w.log().contains(" flag2:True flag3:False"));
    EXPECT_TRUE(w.log().contains(hc.line));
    EXPECT_EQ(k->stumbleCount, 1) << "a crash outside the chase also reports the stumble";
    EXPECT_EQ(k->gameOverCount, 1);
    EXPECT_EQ(GameGlobals::Instance()->currentGameState, "onGameOver");
    EXPECT_EQ(w.find("Player/playerController")->transform().localPosition(), glm::vec3(0, 2, 0));
    // Further contacts are ignored once the run is over.
    const int lines = static_cast<int>(w.log().lines().size());
    // The runner still stands at the box after the crash, so half a second of frames would bring
    // new lines if contacts were still handled.
    w.run(0.5);
    EXPECT_EQ(static_cast<int>(w.log().lines().size()), lines);
  }
}

// A lane change into a long box, with the log texts it should leave.
struct SideCase {
  const char* label;
  float boxX;
  int move;
  float startZ;  // where the lane change starts
  const char* flags;
  const char* side;
};

// The boxes reach from z 100 to 160, with the near side 3 units off the middle lane. A change
// begun at 120 is past the front zone, which ends at 118; one begun at 102 touches the side while
// still inside it, so the third flag turns true, yet the result is a side stumble and not a crash.
TEST_F(CollisionTest, ChangingLaneIntoTheSideOfALongBoxPushesBackAndTheRunGoesOn) {
  const SideCase cases[] = {
      {"right, beside its middle", 6, 1, 120, "long - flag:True flag2:False flag3:False",
       "long Left Side"},
      {"left, beside its middle", -6, -1, 120, "long - flag:True flag2:False flag3:False",
       "long Right Side"},
      {"right, beside its front zone", 6, 1, 102, "long - flag:True flag2:False flag3:True",
       "long Left Side"},
  };
  for (const SideCase& sc : cases) {
    SCOPED_TRACE(sc.label);
    TestWorld w{"collision-side"};
    Controller* k = runner_fixture::startRun(w);
    ASSERT_NE(k, nullptr);
    addBox(w, "long", {sc.boxX, 2.5f, 130}, {6, 5, 60});  // z 100..160
    auto z = [&] { return k->player->transform().position().z; };
    while (z() < sc.startZ) w.step();
    k->doChangeLane(sc.move, k->laneChangeTime);
    // Stops in the frame of the first stumble, before the push has moved the runner, and gives up
    // after one second.
    for (int i = 0; i < 60 && k->stumbleCount == 0; ++i) w.step();
    ASSERT_EQ(k->stumbleCount, 1);
    EXPECT_TRUE(w.log().contains(sc.flags));
    EXPECT_TRUE(w.log().contains(sc.side));
    EXPECT_TRUE(w.log().contains(" fixlane"));
    EXPECT_EQ(k->trackIndexTarget, 0) << "back to the lane it came from";
    // The push is recorded as a lane move of its own, so the last move now points the other way.
    // Later corner and side checks depend on that.
    EXPECT_EQ(k->trackMovementLast, -sc.move);
    // Half a second is enough for the way back to the middle lane at x 0.
    w.run(0.5);
    EXPECT_NEAR(k->player->transform().position().x, 0.f, 0.05f);
    EXPECT_FALSE(k->isGameOver);
    EXPECT_EQ(k->gameOverCount, 0);
    EXPECT_EQ(GameGlobals::Instance()->currentGameState, "OnGameRunning");
    const float before = z();
    w.run(1.0);
    EXPECT_GT(z() - before, 35.f) << "still running at full speed";
    // The count is read again after another second of running beside the box, to show that the
    // push does not end in a second contact.
    EXPECT_EQ(k->stumbleCount, 1);
  }
}

// Both runs meet the crate at the same x of 0, where the capsule reaches to 0.79 and overlaps the
// box by 0.19. They differ only in history: one has a last move of 0, the other of -1 from coming
// back to the middle.
TEST_F(CollisionTest, ClippingACornerIsHeadOnOnlyForARunnerThatNeverChangedLane) {
  // A box whose left face is 0.6 right of the middle lane's centre: the capsule clips it.
  for (bool movedBefore : {false, true}) {
    SCOPED_TRACE(movedBefore ? "after a lane change and back" : "never changed lane");
    TestWorld w{"collision-corner"};
    Controller* k = runner_fixture::startRun(w);
    ASSERT_NE(k, nullptr);
    addBox(w, "crate", {3.6f, 2.5f, 82}, {6, 5, 4});
    if (movedBefore) {
      // Out to the right lane and back, with 0.4 s for each change to finish, well before the
      // crate at z 80. The check on x makes sure the runner is back in the middle, so that only
      // its last move tells it from the other case.
      k->doChangeLane(1, k->laneChangeTime);
      w.run(0.4);
      k->doChangeLane(-1, k->laneChangeTime);
      w.run(0.4);
      ASSERT_NEAR(k->player->transform().position().x, 0.f, 0.01f);
    }
    for (int i = 0; i < 240 && k->stumbleCount == 0; ++i) w.step();
    ASSERT_EQ(k->stumbleCount, 1);
    if (movedBefore) {
      EXPECT_TRUE(w.log().contains("crate Front Left Corner"));
      EXPECT_FALSE(k->isGameOver);
      // Pushed out to the left, the runner gets past the box instead of pressing on its face.
      EXPECT_EQ(k->trackIndexTarget, -1);
      w.run(1.0);
      EXPECT_GT(k->player->transform().position().z, 90.f) << "past the box";
      EXPECT_NEAR(k->player->transform().position().x, -6.f, 0.05f);
      EXPECT_EQ(k->stumbleCount, 1);
      EXPECT_FALSE(k->isGameOver);
    } else {
      EXPECT_TRUE(w.log().contains("crate Front Middle"));
      EXPECT_TRUE(k->isGameOver);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The shield.

struct ShieldCase {
  // An obstacle's name and whether the shield takes the hit for it.
  const char* name;
  bool absorbed;
};

// The exception goes by the object's name, and "the bigBridge deck" shows that the word is found
// in the middle of a longer name as well. The four boxes have the same size and place, so the name
// alone decides.
TEST_F(CollisionTest, TheShieldAbsorbsOneBoxButNotBarriersOrBridges) {
  const ShieldCase cases[] = {{"crate", true},
                              {"barrier_up", false},
                              {"hangBridge 1", false},
                              {"the bigBridge deck", false}};
  for (const ShieldCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    TestWorld w{"collision-shield"};
    Controller* k = runner_fixture::startRun(w);
    ASSERT_NE(k, nullptr);
    eng::GameObject* shield = w.find("Player/playerController/Root/spiral2");
    ASSERT_NE(shield, nullptr);
    // The shield counts as on while this object is active, so switching it on is all that is
    // needed to arm it.
    shield->setActive(true);
    // Absorbing a hit switches off the holder and not just the box, so the test watches the parent
    // of the object that addBox returns.
    eng::GameObject* holder = addBox(w, sc.name, {0, 2.5f, 62}, {5, 5, 4})
                                  ->gameObject()
                                  ->transform()
                                  .parent()
                                  ->gameObject();
    auto z = [&] { return k->player->transform().position().z; };
    // Ends at whichever comes first, the absorption or the crash, and after 4 s at the latest, so
    // the times below count from the contact.
    for (int i = 0; i < 240 && holder->activeSelf() && !k->isGameOver; ++i) w.step();
    EXPECT_FALSE(shield->activeSelf()) << "hidden by the absorption or by the crash";
    if (sc.absorbed) {
      ASSERT_FALSE(holder->activeSelf()) << "the box is switched off";
      EXPECT_FALSE(k->isGameOver);
      EXPECT_EQ(k->stumbleCount, 0);
      EXPECT_FALSE(w.log().contains(" - flag:")) << "an absorbed contact is not analysed";
      // Brackets the 2 s: the box is still off after 1.9 s and back on after 2.05 s. By then the
      // runner is beyond z 100, far past the box's end at 64, so its return cannot cause a hit.
      w.run(1.9);
      EXPECT_FALSE(holder->activeSelf());
      EXPECT_GT(z(), 100.f) << "the runner went through";
      w.run(0.15);
      EXPECT_TRUE(holder->activeSelf()) << "back on 2 s later";
      EXPECT_FALSE(k->isGameOver);
    } else {
      EXPECT_TRUE(holder->activeSelf());
      EXPECT_TRUE(k->isGameOver);
      EXPECT_TRUE(w.log().contains(std::string(sc.name) + " Front Middle"));
    }
  }
}

// The first hit uses the shield up, so the second box, 60 units further on, ends the run. The
// missing diagnostic line for the first box shows that it was absorbed and not merely survived.
TEST_F(CollisionTest, AnAbsorbedBoxComesBackAfterTwoSecondsAndTheNextOneCrashes) {
  eng::GameObject* shield = world.find("Player/playerController/Root/spiral2");
  shield->setActive(true);
  addBox(world, "first", {0, 2.5f, 62}, {5, 5, 4});
  addBox(world, "second", {0, 2.5f, 122}, {5, 5, 4});
  ASSERT_TRUE(runUntil([&] { return c->isGameOver; }, 6.0));
  EXPECT_TRUE(world.log().contains("second Front Middle"));
  EXPECT_FALSE(world.log().contains("first - flag:"));
}

// ---------------------------------------------------------------------------------------
// Stumble rules.

TEST_F(CollisionTest, TheTutorialRestartsTheRunner150UnitsBackAfterFourSeconds) {
  // Set after the run has started, because the start itself marks the tutorial as done.
  eng::Prefs::setInt("tutorial", 0);
  addBox(world, "long", {6, 2.5f, 230}, {6, 5, 60});  // z 200..260
  ASSERT_TRUE(runToZ(220));
  // At z 220 the runner is past the front zone of the box, which ends at 218, so the lane change
  // strikes its side.
  c->doChangeLane(1, c->laneChangeTime);
  eng::GameObject* model = world.find("Player/playerController");
  ASSERT_TRUE(runUntil([&] { return !model->activeSelf(); }, 1.0))
      << "the model is hidden at the failure";
  // tutorialLastZ holds the place of the failure, from which the restart is measured. It is copied
  // now because the restart sets it back to 0.
  const float failZ = c->tutorialLastZ;
  EXPECT_NEAR(failZ, pos().z, 1.f);
  const double failTime = eng::Time::time();
  EXPECT_EQ(c->stumbleCount, 0) << "a tutorial failure is not a stumble";
  EXPECT_FALSE(c->isGameOver);
  // Until the restart the runner goes on without its model.
  ASSERT_TRUE(runUntil([&] { return pos().z < failZ - 100; }, 4.5));
  // The runner only ever moves forward by itself, so being 100 units behind the failure can only
  // mean the jump back. The margin of 2.5 frames allows for when the failure and the restart are
  // noticed.
  EXPECT_NEAR(eng::Time::time() - failTime, 4.0, 2.5 / 60);
  EXPECT_NEAR(pos().z, failZ - 150, 1.5f);
  EXPECT_NEAR(pos().x, 0.f, 1e-4f);
  // Zero stands for no failure waiting for a restart; the next test relies on this to tell that
  // none took place.
  EXPECT_EQ(c->tutorialLastZ, 0.f);
  EXPECT_EQ(c->trackIndex, 0);
  EXPECT_TRUE(c->player->activeSelf());
  EXPECT_TRUE(model->activeSelf()) << "without a shop the runner shows the model it wore again";
  EXPECT_FALSE(c->isGameOver);
  EXPECT_EQ(c->gameOverCount, 0);
  EXPECT_EQ(state(), "OnGameRunning");
  const float z0 = pos().z;
  world.run(1.0);
  EXPECT_GT(pos().z - z0, 35.f) << "the run goes on";
  // The same obstacle catches the runner again: its trigger collides as before.
  ASSERT_TRUE(runToZ(220));
  // The same steps as the first time, now after a restart, so a failure that left the box or the
  // runner's contact switched off would show here.
  c->doChangeLane(1, c->laneChangeTime);
  ASSERT_TRUE(runUntil([&] { return !model->activeSelf(); }, 1.0)) << "a second failure";
  EXPECT_NEAR(c->tutorialLastZ, pos().z, 1.f);
  EXPECT_FALSE(c->isGameOver);
}

// A failure schedules the restart, then the state changes to onGameOver before the 4 s are up. The
// restart has to look at the state when it falls due, not when it was scheduled.
TEST_F(CollisionTest, TheTutorialRestartIsDroppedWhenTheGameLeftPlay) {
  eng::Prefs::setInt("tutorial", 0);
  eng::GameObject* holder = addBox(world, "wall", {0, 2.5f, 200}, {5, 5, 4})->gameObject();
  // The wall's near face is at z 198, so the runner is just in front of it, as it would be at a
  // head-on contact.
  place({0, 0, 196.9f});
  c->OnCharacterColliderEnterTrigger(holder->getComponent<eng::BoxCollider>());
  EXPECT_FALSE(world.find("Player/playerController")->activeSelf());
  world.find("States/onGameOver")->getComponent<GameState>()->ExecuteAll();
  // Longer than the 4 s delay, so a restart that was still going to happen would have happened,
  // and would have set tutorialLastZ to 0.
  world.run(4.5);
  EXPECT_NE(c->tutorialLastZ, 0.f) << "no restart outside play";
}

// A stumble location, the switch's setting and the number of stumbles it should report.
struct BorderCase {
  SL location;
  bool disabled;
  int stumbles;
};

// The switch silences the two track borders and nothing else: the last case has it on as well, but
// a side stumble is still counted.
TEST_F(CollisionTest, TrackBorderStumblesCanBeSwitchedOff) {
  const BorderCase cases[] = {{SL::LeftTrackBorder, true, 0},
                              {SL::RightTrackBorder, true, 0},
                              {SL::LeftTrackBorder, false, 1},
                              {SL::RightTrackBorder, false, 1},
                              {SL::LeftSide, true, 1}};
  eng::GameObject* holder = world.engine().createObject("border");
  for (const BorderCase& bc : cases) {
    SCOPED_TRACE(testing::Message()
                 << "location " << static_cast<int>(bc.location) << " switch " << bc.disabled);
    // The cases share one runner, so the count starts again from 0 for each.
    c->stumbleCount = 0;
    c->disableStumpleOnTrackBorders = bc.disabled;
    c->DoStumble(holder, bc.location);
    EXPECT_EQ(c->stumbleCount, bc.stumbles);
    EXPECT_FALSE(c->isGameOver) << "a border or side stumble is survivable";
  }
}

// A front stumble would end the run in play. Running the state object changes the game state
// without setting isGameOver, so it is the state that stops the stumble here, not the flag.
TEST_F(CollisionTest, StumblesOutsidePlayAreIgnored) {
  world.find("States/onGameOver")->getComponent<GameState>()->ExecuteAll();
  eng::GameObject* holder = world.engine().createObject("wall");
  c->DoStumble(holder, SL::FrontMiddle);
  EXPECT_EQ(c->stumbleCount, 0);
  EXPECT_FALSE(c->isGameOver);
  EXPECT_EQ(c->gameOverCount, 0);
}

// After the game over the same head-on placement that would crash a running game leaves neither a
// log line nor a stumble. Reset clears the flag, without which contacts would stay ignored in the
// next run.
TEST_F(CollisionTest, GameOverInvokesTheListOnceAndLaterContactsAreIgnored) {
  eng::GameObject* holder = world.engine().createObject("wall");
  c->doGameOver(holder);
  EXPECT_TRUE(c->isGameOver);
  EXPECT_EQ(c->gameOverCount, 1);
  EXPECT_EQ(state(), "onGameOver");
  eng::BoxCollider* box = addBox(world, "crate", {0, 2.5f, 82}, {5, 5, 4});
  place({0, 0, 79.3f});
  world.log().clear();
  c->OnCharacterColliderEnterTrigger(box);
  EXPECT_TRUE(world.log().lines().empty());
  EXPECT_EQ(c->stumbleCount, 0);
  c->Reset();
  EXPECT_FALSE(c->isGameOver) << "a reset starts the next run";
}

// ---------------------------------------------------------------------------------------
// The once-per-second run-end check.

TEST_F(CollisionTest, ARunnerBlockedForMoreThanFiveSecondsInPlayEndsTheRunEverySecond) {
  c->onGameOver.entries.clear();  // stay in play so that the check keeps firing
  // The empty tag makes the fence solid but no obstacle, so the runner is held without a crash and
  // only the stall check can end the run.
  addBox(world, "fence", {0, 2.5f, 62}, {5, 5, 4}, "");
  std::vector<std::pair<double, float>> track;  // (time, z) per frame
  std::vector<double> calls;
  for (int i = 0; i < 60 * 12; ++i) {
    world.step();
    track.emplace_back(eng::Time::time(), pos().z);
    // Notes the time of each increase of the count. One entry per frame is enough, as the calls
    // are expected a second apart.
    if (c->gameOverCount > static_cast<int>(calls.size())) calls.push_back(eng::Time::time());
  }
  const float blockedZ = pos().z;
  // The fence's near face is at 62 - 2 = 60, and the runner stops 0.74 before it, at about 59.26.
  EXPECT_NEAR(blockedZ, 62 - 2 - 0.7f - 0.04f, 0.2f) << "the fence stops the runner";
  // The stall begins at the first recorded frame in which the runner has reached its final z, with
  // a small allowance for the last digits.
  double stallStart = -1;
  for (const auto& [t, z] : track)
    if (z >= blockedZ - 1e-4f) {
      stallStart = t;
      break;
    }
  ASSERT_GE(calls.size(), 3u);
  EXPECT_GT(calls[0] - stallStart, 5.0);
  // The limit is 5 s, but it is looked at once a second, so the first call may come up to a second
  // later, plus one frame.
  EXPECT_LE(calls[0] - stallStart, 6.0 + 1.0 / 60);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_NEAR(calls[i] - calls[i - 1], 1.0, 1.5 / 60);
  EXPECT_FALSE(c->isGameOver) << "the stall check does not set the flag";
  // Leaving play stops it.
  world.find("States/onGameOver")->getComponent<GameState>()->ExecuteAll();
  // The count is taken after the state has changed and must still be the same 3 s later, when
  // three more checks have fallen due.
  const int n = c->gameOverCount;
  world.run(3.0);
  EXPECT_EQ(c->gameOverCount, n);
}

// The stop stays under the 5 s limit. Once the fence is gone the runner must get well past z 150,
// and no late call may come from the time it stood still.
TEST_F(CollisionTest, AShortStopDoesNotEndTheRun) {
  eng::GameObject* fence = addBox(world, "fence", {0, 2.5f, 62}, {5, 5, 4}, "")->gameObject();
  world.run(1.5 + 4.0);  // about 4 s against the fence
  fence->setActive(false);
  world.run(4.0);
  EXPECT_EQ(c->gameOverCount, 0);
  EXPECT_GT(pos().z, 150.f);
}

// Falling ends the run only when the onGameOver list has entries: with an empty list neither the
// count nor the flag changes. The stall check differs, as it goes on counting with the list empty.
// With the list bound, the count of 1 after 4 s shows that the fall is reported once.
TEST_F(CollisionTest, FallingOutOfTheWorldEndsTheRunOnce) {
  for (bool bound : {true, false}) {
    SCOPED_TRACE(bound ? "onGameOver bound" : "onGameOver empty");
    TestWorld w{"collision-fall"};
    Controller* k = runner_fixture::startRun(w);
    ASSERT_NE(k, nullptr);
    if (!bound) k->onGameOver.entries.clear();
    w.find("Ground")->setActive(false);
    w.run(4.0);
    EXPECT_LT(k->player->transform().position().y, -10.f);
    EXPECT_EQ(k->gameOverCount, bound ? 1 : 0);
    EXPECT_EQ(k->isGameOver, bound);
    if (bound) {
      EXPECT_EQ(GameGlobals::Instance()->currentGameState, "onGameOver");
    }
  }
}

// ---------------------------------------------------------------------------------------
// Low passages, pickups and the scene's entry points.

const char* kCamera = R"(,
  {"name": "Main Camera"},
  {"name": "CameraRig", "components": [{"type": "CameraController", "distance": 14, "height": 7.5, "rotationX": 17}]})";

// The passage is a trigger from z 65 to 95 which the runner passes through. The height is read
// shortly before it, near both of its ends and after it: at 63 the capsule reaches 63.79 and has
// not touched it yet. It needs its own world because the plain test scene has no camera rig.
TEST(CollisionDuckTest, ALowPassageRaisesTheCameraTargetTo8WhileInside) {
  TestWorld world{"collision-duck"};
  // kCamera begins with a comma because it is added behind the objects that the start scene
  // already has.
  Controller* c = runner_fixture::startRun(world, kCamera);
  ASSERT_NE(c, nullptr);
  CameraController* cam = CameraController::Instance();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->height, 7.5f);
  addBox(world, "duckPlace_c", {0, 2.6f, 80}, {5, 5.2f, 30}, "duckPlace", true);  // z 65..95
  auto z = [&] { return c->player->transform().position().z; };
  while (z() < 63) world.step();
  EXPECT_FLOAT_EQ(cam->height, 7.5f);
  while (z() < 70) world.step();
  EXPECT_FLOAT_EQ(cam->height, 8.f) << "entered";
  while (z() < 92) world.step();
  EXPECT_FLOAT_EQ(cam->height, 8.f) << "still inside";
  while (z() < 100) world.step();
  EXPECT_FLOAT_EQ(cam->height, 7.5f) << "left";
  EXPECT_EQ(c->stumbleCount, 0);
  EXPECT_FALSE(c->isGameOver);
}

// The coin lies on the runner's path and has a holder with a TrackObject like an obstacle, so only
// its tag keeps it out of the hit analysis. Running on to z 80 makes sure the contact has taken
// place.
TEST_F(CollisionTest, ThePowerupTagIsNotAnObstacle) {
  eng::BoxCollider* coin = addBox(world, "coin", {0, 1.5f, 62}, {1, 1, 1}, "powerup", true);
  coin->gameObject()->transform().parent()->gameObject()->getComponent<TrackObject>()->objectType =
      TrackObject::ObjectType::PointsSingle;
  ASSERT_TRUE(runToZ(80));
  EXPECT_EQ(c->stumbleCount, 0);
  EXPECT_FALSE(c->isGameOver);
  EXPECT_FALSE(world.log().contains("coin - flag:"));
}

// After a move to the right lane, tora sets the middle lane as the target and records a move of
// -1. The way back is bracketed: at 0.45 s the runner is still off the middle, at 0.55 s it has
// arrived.
TEST_F(CollisionTest, ToraSendsTheRunnerBackTheWayItLastMoved) {
  c->doChangeLane(1, c->laneChangeTime);
  world.run(0.4);
  c->tora();
  EXPECT_EQ(c->trackIndexTarget, 0);
  EXPECT_EQ(c->trackMovementLast, -1);
  world.run(0.45);
  EXPECT_GT(pos().x, 0.3f) << "the way back takes 0.5 s";
  world.run(0.1);
  EXPECT_NEAR(pos().x, 0.f, 0.05f);
}

// discol acts at once, while MyFunction waits the given time before showing the object: 1.5 s,
// seen as still hidden at 1.45 s and shown at 1.55 s.
TEST_F(CollisionTest, DiscolHidesTheShieldAndMyFunctionShowsAnObjectLater) {
  eng::GameObject* shield = world.find("Player/playerController/Root/spiral2");
  shield->setActive(true);
  c->discol();
  EXPECT_FALSE(shield->activeSelf());
  c->MyFunction(shield, 1.5f);
  world.run(1.45);
  EXPECT_FALSE(shield->activeSelf());
  world.run(0.1);
  EXPECT_TRUE(shield->activeSelf());
}

// The ID is read from the very object passed in and the lookup does not climb: the holder gives
// its ID, while the box below it gives an empty string, as does null.
TEST_F(CollisionTest, TheTrackObjectIdOfAnObstacleIsEmptyWithoutOne) {
  eng::BoxCollider* box = addBox(world, "crate", {0, 2.5f, 500}, {5, 5, 4});
  EXPECT_EQ(c->getObstacleTrackObjectID(box->gameObject()->transform().parent()->gameObject()),
            "test_crate");
  EXPECT_EQ(c->getObstacleTrackObjectID(box->gameObject()), "");
  EXPECT_EQ(c->getObstacleTrackObjectID(nullptr), "");
}

// ---------------------------------------------------------------------------------------
// Sounds, through the game's sound bank.

struct SoundWorld {
  // A world with the game's sound bank in its scene, which the plain fixture lacks.
  TestWorld world{"collision-sound"};
  Controller* c = nullptr;
  explicit SoundWorld(bool tutorial) {
    c = runner_fixture::startRun(world, R"(, {"template": "audio/sound_bank"})");
    // Has to follow the start, which marks the tutorial as done.
    if (tutorial) eng::Prefs::setInt("tutorial", 0);
  }
  bool playing(const std::string& name) {
    AudioItem* item = AudioController::Instance()->getAudoClip(name);
    // A name missing from the bank is reported as a failure by name, and the return below then
    // gives false instead of using a null item.
    EXPECT_NE(item, nullptr) << name;
    return item && item->audioSource && item->audioSource->isPlaying();
  }
  // Adds up the three answers as 0 or 1, so a result of 1 means that exactly one of the sounds is
  // playing, whichever it is.
  int ouches() { return playing("PlayerOuch1") + playing("PlayerOuch2") + playing("PlayerOuch3"); }
  // A box beside the runner: struck on its side (the runner moving into it) or head-on.
  void strike(bool headOn) {
    eng::BoxCollider* box = headOn ? addBox(world, "wall", {0, 2.5f, 82}, {5, 5, 4})
                                   : addBox(world, "long", {6, 2.5f, 130}, {6, 5, 60});
    // Head-on the runner stands just before the wall's face at z 80; at the side it stands against
    // the box's left face at x 3. The last move then makes the difference complete: none for the
    // crash, to the right and into the box for the side.
    c->player->transform().setPosition(headOn ? glm::vec3(0, 0, 79.3f) : glm::vec3(2.3f, 0, 125));
    c->trackMovementLast = headOn ? 0 : 1;
    c->OnCharacterColliderEnterTrigger(box);
  }
};

// The stumble sound and one random-looking ouch belong to both kinds of contact; PlayerOuch4 and
// PlayerDeath are expected only with the crash, so both are compared with headOn itself.
TEST(CollisionSoundTest, ASideStumbleSaysOuchAndACrashAddsTheDeathSounds) {
  for (bool headOn : {false, true}) {
    SCOPED_TRACE(headOn ? "head-on" : "side");
    SoundWorld s(false);
    ASSERT_NE(s.c, nullptr);
    ASSERT_NE(AudioController::Instance(), nullptr);
    s.strike(headOn);
    EXPECT_TRUE(s.playing("PlayerStumple"));
    EXPECT_EQ(s.ouches(), 1) << "one of the three ouches";
    EXPECT_EQ(s.playing("PlayerOuch4"), headOn);
    EXPECT_EQ(s.playing("PlayerDeath"), headOn);
  }
}

// The tutorial has its own set of sounds: PlayerOuch4 as in a crash, but no death sound and none
// of the three ordinary ouches. UIError follows between 0.45 and 0.55 s. Footsteps are still
// silent at 3.85 s and back at 4.05 s, which matches the restart after 4 s.
TEST(CollisionSoundTest, ATutorialFailureStopsTheFootstepsUntilTheRestart) {
  SoundWorld s(true);
  ASSERT_NE(s.c, nullptr);
  EXPECT_TRUE(s.playing("PlayerFootSteps")) << "running";
  s.strike(false);
  EXPECT_TRUE(s.playing("PlayerStumple"));
  EXPECT_TRUE(s.playing("PlayerOuch4"));
  EXPECT_EQ(s.ouches(), 0);
  EXPECT_FALSE(s.playing("PlayerDeath"));
  EXPECT_FALSE(s.playing("PlayerFootSteps"));
  s.world.run(0.45);
  EXPECT_FALSE(s.playing("UIError"));
  s.world.run(0.1);
  EXPECT_TRUE(s.playing("UIError")) << "half a second after the failure";
  s.world.run(3.3);
  EXPECT_FALSE(s.playing("PlayerFootSteps"));
  s.world.run(0.2);
  EXPECT_TRUE(s.playing("PlayerFootSteps")) << "the restart runs on with footsteps";
}

}  // namespace
