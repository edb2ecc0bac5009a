// Moving obstacles, track decor, sign boards and orbits: the moving part meets the runner at its
// placed spot, pause and release, the hand-over and recycling by the track, decor following its
// piece, and sign boards drawing a new sign at each reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "base/GameGlobals.h"
#include "base/TrackObject.h"
#include "obstacles/DecorAnimation.h"
#include "obstacles/MovingObstacle.h"
#include "obstacles/OrbitObject.h"
#include "obstacles/Sign.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Path.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace {

// A moving obstacle built like the content's: the anchor, its moving part with the collider and
// the sound, and the animated figure.
std::string obstacle(const std::string& name, float z, const std::string& extra,
                     const std::string& kind = "Single") {
  // Both this text and extra are pasted in after a finished value, so each needs a leading comma
  // unless it is empty. The collider has its centre at z 3 and a depth of 6, so it spans 0 to 6
  // and its front face lies at the moving part's own origin. That is why the z of the part can be
  // read as the front of the obstacle.
  return R"(, {"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
         R"(], "components": [{"type": "MovingObstacle", "obstacleType": ")" + kind + "\"" + extra +
         R"(}], "children": [{"name": "movingMesh", "tag": "obstacle", "components": [
            {"type": "BoxCollider", "center": [0, 2, 3], "size": [2, 4, 6]},
            {"type": "AudioSource", "clip": "MovingHerd", "loop": true}],
          "children": [{"name": "obstacle", "components": [
            {"type": "Animator", "controller": "obstacle"}]}]}]})";
}

std::string scene(const std::string& extra, const std::string& poolTemplates = "") {
  // The controller and the track generator are disabled, so nothing here moves the runner or lays
  // track by itself. The tests set the player's position and call populateTrack directly, and both
  // singletons can still be reached through Instance().
  return R"({"scene": "T", "objects": [
  {"name": "Game", "components": [
     {"type": "Controller", "enabled": false},
     {"type": "TrackGenerator", "enabled": false, "trackObjects": [)" +
         poolTemplates + R"(]}]},
  {"name": "TracksRoot"},
  {"name": "TrackObjectsRoot"},
  {"name": "Player", "components": [{"type": "CharacterMover", "height": 3.5, "radius": 0.7,
     "center": [0, 1.75, 0]}]})" +
         extra + "]}";
}

struct World {
  explicit World(const std::string& extra, const std::string& pool = "", int audio = 1)
      : world("moving") {
    // The setting is written before the scene loads, so the components find it in place. It is
    // written for every World, because a test that ran with audio 0 would otherwise leave its
    // value to the next one.
    eng::Prefs::setInt("audio", audio);
    // The fatal ASSERT macros of gtest cannot be used in a constructor, so a failed load is
    // recorded and the test goes on.
    EXPECT_TRUE(world.loadSceneText(scene(extra, pool)));
    world.step();
  }
  // A missing object is recorded as a failure and gives null. The failure is not fatal, so a test
  // that uses the result at once relies on its path being right.
  template <class T>
  T* get(const std::string& path) {
    eng::GameObject* g = world.find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->getComponent<T>() : nullptr;
  }
  // This only moves the player's transform. A placed obstacle follows at the next physics step, so
  // callers step the world before they read the part.
  void runnerTo(float z) { world.find("Player")->transform().setPosition({0.f, 0.f, z}); }
  // This is the world position, so it includes the anchor: an obstacle at 100 whose part is 150
  // ahead reads 250.
  float partZ(const std::string& name) {
    return world.find(name + "/movingMesh")->transform().position().z;
  }
  eng::AudioSource* sound(const std::string& name) {
    return get<eng::AudioSource>(name + "/movingMesh");
  }
  eng::Animator* figure(const std::string& name) {
    return get<eng::Animator>(name + "/movingMesh/obstacle");
  }
  testing_support::TestWorld world;
};

// The list is static and shared by all obstacles, so the question is whether this one is in it,
// not whether it is empty.
bool listed(MovingObstacle* m) {
  const auto& l = MovingObstacle::activeMovingObstacles;
  return std::any_of(l.begin(), l.end(),
                     [m](const eng::Ref<MovingObstacle>& r) { return r.get() == m; });
}

}  // namespace

TEST(MovingObstacleMotion, BeforePlacementThePartIsHiddenAndNothingRuns) {
  World w(obstacle("Lion", 100.f, ""));
  MovingObstacle* m = w.get<MovingObstacle>("Lion");
  EXPECT_FALSE(m->enabled());
  EXPECT_FALSE(w.figure("Lion")->enabled());
  // The part is hidden by parking it 200 below its anchor while its object stays in place.
  // Placement therefore has to set its position again.
  EXPECT_EQ(w.world.find("Lion/movingMesh")->transform().localPosition(),
            glm::vec3(0.f, -200.f, 0.f));
  // The scene text sets none of these three links. The obstacle finds its part, sound and figure
  // among its children.
  EXPECT_EQ(m->train.get(), w.world.find("Lion/movingMesh"));
  EXPECT_EQ(m->audioSrc.get(), w.sound("Lion"));
  EXPECT_EQ(m->obstacleAnimator.get(), w.figure("Lion"));
  EXPECT_TRUE(MovingObstacle::activeMovingObstacles.empty());
  EXPECT_FLOAT_EQ(MovingObstacle::resumeMotionDistance, 190.f);
}

TEST(MovingObstacleMotion, ThePartClosesInAtItsSpeedAndMeetsTheRunnerAtTheAnchor) {
  // Anchor at 100: speed 1.5 puts the moving mesh 150 beyond it; it passes the anchor with the
  // runner.
  struct Case {
    float runnerZ, partZ, volume;
  };
  // The part stands at anchor + speed * (anchor - runner): with the runner at 40 that is 100 + 1.5
  // * 60 = 190, and at 110 it is 100 - 15 = 85. The volume fits 1 - 0.006 * distance between part
  // and runner, held at zero or above: 150 apart gives 0.1, 25 apart gives 0.85, and 250 apart
  // would be negative and gives 0.
  const Case cases[] = {{0.f, 250.f, 0.f},
                        {40.f, 190.f, 0.1f},
                        {80.f, 130.f, 0.7f},
                        {100.f, 100.f, 1.f},
                        {110.f, 85.f, 0.85f}};
  World w(obstacle("Lion", 100.f, R"(, "lockSpeed": true, "speed": 1.5)"));
  MovingObstacle* m = w.get<MovingObstacle>("Lion");
  m->doActive();
  EXPECT_FLOAT_EQ(m->speed, 1.5f);  // locked: the authored speed stays
  EXPECT_TRUE(m->enabled());
  EXPECT_TRUE(listed(m));
  // No step has run since doActive, so placement itself puts the part at its starting distance.
  EXPECT_NEAR(w.partZ("Lion"), 250.f, 1e-3f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "runner at " << c.runnerZ);
    w.runnerTo(c.runnerZ);
    w.world.step(2);  // a physics step places the part (a 1/60 s frame may have none)
    EXPECT_NEAR(w.partZ("Lion"), c.partZ, 1e-3f);
    // The sound swells as the part nears the runner.
    EXPECT_NEAR(w.sound("Lion")->volume, c.volume, 1e-4f);
  }
  // The runner stands still: so does the part.
  w.world.step(30);
  EXPECT_NEAR(w.partZ("Lion"), 85.f, 1e-3f);
}

TEST(MovingObstacleMotion, AnUnlockedSpeedIsDrawnBetweenOneAndTwoAtEachPlacement) {
  // The authored 7 lies outside the range of 1 to 2, so a placement that kept it would fail the
  // bounds below.
  World w(obstacle("Lion", 100.f, R"(, "speed": 7)"));
  MovingObstacle* m = w.get<MovingObstacle>("Lion");
  std::set<float> seen;
  for (int i = 0; i < 20; ++i) {
    m->doActive();
    EXPECT_GE(m->speed, 1.f);
    EXPECT_LE(m->speed, 2.f);
    // The runner stands at the origin, 100 from the anchor, so the part starts 100 * speed beyond
    // it. A speed drawn after the part was positioned would break this match.
    EXPECT_NEAR(w.partZ("Lion"), 100.f + 100.f * m->speed, 1e-3f);
    seen.insert(m->speed);
    m->doDeactive();
  }
  // Twenty draws must give more than ten different values, which rules out a fixed speed or a few
  // set ones and still leaves room for chance repeats.
  EXPECT_GT(seen.size(), 10u);
}

TEST(MovingObstacleMotion, PlacementRunsTheFigureAndStartsTheSoundSilentlyAtARandomPitch) {
  World w(obstacle("Lion", 100.f, R"(, "lockSpeed": true)"));
  MovingObstacle* m = w.get<MovingObstacle>("Lion");
  m->doActive();
  eng::AudioSource* s = w.sound("Lion");
  EXPECT_TRUE(w.figure("Lion")->enabled());
  EXPECT_EQ(w.figure("Lion")->currentState(), "Run");
  EXPECT_TRUE(s->isPlaying());
  // The source plays from the moment of placement at volume zero, and the volume then follows the
  // distance. Starting it louder would make a distant obstacle heard at once.
  EXPECT_FLOAT_EQ(s->volume, 0.f);
  EXPECT_GE(s->pitch, 0.8f);
  EXPECT_LE(s->pitch, 1.1f);

  // Recycled: idle-ready again, with the figure off and out of the shared list.
  m->doDeactive();
  EXPECT_FALSE(m->enabled());
  EXPECT_FALSE(w.figure("Lion")->enabled());
  EXPECT_FALSE(listed(m));
  m->doActive();
  EXPECT_TRUE(listed(m));
  // The count matters beyond mere presence: if deactivation left its entry behind, the second
  // placement would list the obstacle twice and shared calls would reach it twice.
  EXPECT_EQ(std::count_if(MovingObstacle::activeMovingObstacles.begin(),
                          MovingObstacle::activeMovingObstacles.end(),
                          [m](const eng::Ref<MovingObstacle>& r) { return r.get() == m; }),
            1);
}

TEST(MovingObstaclePause, PauseLooksAroundInSilenceAndResumeRunsOnWithTheSoundSetting) {
  // With audio off the pause checks hold trivially because no sound was started. The value of that
  // pass lies in the resume, which must not start a sound the player has turned off.
  for (int audio : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "audio " << audio);
    World w(obstacle("Lion", 100.f, "") + obstacle("Carts", 150.f, "", "Trail"), "", audio);
    MovingObstacle* lion = w.get<MovingObstacle>("Lion");
    MovingObstacle* carts = w.get<MovingObstacle>("Carts");
    lion->doActive();
    carts->doActive();
    EXPECT_EQ(w.sound("Lion")->isPlaying(), audio == 1);

    // One static call reaches all the placed obstacles through the shared list. The Single kind
    // changes its figure and its sound, the Trail kind only its sound.
    MovingObstacle::handlePauseAll(true);
    EXPECT_EQ(w.figure("Lion")->currentState(), "Idle_Look");
    EXPECT_FALSE(w.sound("Lion")->isPlaying());
    EXPECT_FALSE(w.sound("Carts")->isPlaying());
    // A trail has no figure to animate: its animator keeps its state.
    EXPECT_EQ(w.figure("Carts")->currentState(), "Run");

    MovingObstacle::handlePauseAll(false);
    EXPECT_EQ(w.figure("Lion")->currentState(), "Run");
    EXPECT_EQ(w.sound("Lion")->isPlaying(), audio == 1);
    EXPECT_EQ(w.sound("Carts")->isPlaying(), audio == 1);
    // A few more frames show that the regular update does not start or stop the sound against the
    // setting after the resume.
    w.world.step(10);
    EXPECT_EQ(w.sound("Lion")->isPlaying(), audio == 1);
  }
}

TEST(MovingObstaclePause, AnObstacleOffTheTrackIsNotPausedOrResumed) {
  World w(obstacle("Lion", 100.f, ""));
  MovingObstacle* m = w.get<MovingObstacle>("Lion");
  m->doActive();
  m->doDeactive();
  // The source is stopped by hand so that the test starts from a known silence. If the resume
  // still reached this obstacle, it would start playing, since audio is on.
  w.sound("Lion")->stop();
  MovingObstacle::handlePauseAll(true);
  MovingObstacle::handlePauseAll(false);
  EXPECT_FALSE(w.sound("Lion")->isPlaying());
}

TEST(MovingObstacleRelease, NearObstaclesRunOnAtConstantSpeedAndTheirSoundFades) {
  World w(obstacle("Near", 65.f, R"(, "lockSpeed": true, "speed": 1)") +
          obstacle("Far", 300.f, R"(, "lockSpeed": true, "speed": 1)"));
  MovingObstacle* nearOne = w.get<MovingObstacle>("Near");
  MovingObstacle* farOne = w.get<MovingObstacle>("Far");
  nearOne->doActive();
  farOne->doActive();
  // The runner reaches the near anchor: its part is there at full volume, the far part's
  // front is 470 ahead.
  w.runnerTo(65.f);
  w.world.step(2);  // a physics step places the part (a 1/60 s frame may have none)
  EXPECT_NEAR(w.partZ("Near"), 65.f, 1e-3f);
  EXPECT_NEAR(w.sound("Near")->volume, 1.f, 1e-4f);
  // Release goes by the distance from the runner to the part's front, compared with
  // resumeMotionDistance of 190. The near part is 0 away and is released; the far one is 470 away
  // and is not.
  MovingObstacle::ActivateResumeMotion();
  EXPECT_TRUE(nearOne->resumeMotion);
  EXPECT_FALSE(farOne->resumeMotion);

  // The runner stands still: the released part keeps coming, the other waits with the runner.
  Controller::Instance()->currentLevelSpeed = 30.f;
  w.world.run(1.0);
  // At level speed 30 one second brings the part 30 closer. The margin of 0.6 is a little more
  // than the 0.5 it covers in one frame of 1/60 s.
  EXPECT_NEAR(w.partZ("Near"), 65.f - 30.f, 0.6f);
  // The obstacle that was not released still follows the runner's position: 300 + 1 * (300 - 65) =
  // 535, unchanged because the runner stands still.
  EXPECT_NEAR(w.partZ("Far"), 300.f + 235.f, 1e-3f);
  // The part is about 30 behind the runner now, which gives 1 - 0.006 * 30 = 0.82.
  EXPECT_LT(w.sound("Near")->volume, 0.83f);
  EXPECT_GT(w.sound("Near")->volume, 0.8f);
  // The second above took 60 frames, so 334 have run in all. At 0.5 a frame the part is 167 away,
  // where 1 - 0.006 * 167 falls just below zero and the volume reaches 0.
  w.world.step(334 - 60);
  EXPECT_FLOAT_EQ(w.sound("Near")->volume, 0.f);

  // Placed again, it follows the runner's pace once more.
  nearOne->doDeactive();
  // The release flag belongs to a single placement. If it survived recycling, a reused obstacle
  // would run on at constant speed instead of meeting the runner at its anchor.
  nearOne->doActive();
  EXPECT_FALSE(nearOne->resumeMotion);
}

TEST(MovingObstacleFigure, OnlyTheSingleKindPlaysAnimationsAsked) {
  World w(obstacle("Lion", 100.f, "") + obstacle("Carts", 150.f, "", "Trail"));
  // Neither obstacle has been placed, so the request acts on the figure directly and does not
  // depend on doActive.
  w.get<MovingObstacle>("Lion")->playAnimation("epicdance");
  w.get<MovingObstacle>("Carts")->playAnimation("epicdance");
  EXPECT_EQ(w.figure("Lion")->currentState(), "epicdance");
  EXPECT_EQ(w.figure("Carts")->currentState(), "Run");
}

TEST(MovingObstacleFigure, AnObstacleWithoutAMovingPartStaysStillAndSilent) {
  World w(R"(, {"name": "Bare", "position": [0, 0, 50], "components": [
      {"type": "MovingObstacle", "lockSpeed": true, "speed": 2}]})");
  MovingObstacle* m = w.get<MovingObstacle>("Bare");
  // All the entry points are called in turn on an obstacle that has no part, sound or figure, so
  // each of them has to cope with the empty links.
  m->doActive();
  MovingObstacle::handlePauseAll(true);
  MovingObstacle::handlePauseAll(false);
  MovingObstacle::ActivateResumeMotion();
  w.world.step(5);
  EXPECT_EQ(m->train.get(), nullptr);
  EXPECT_FALSE(m->resumeMotion);
  // Only the moving part would ever travel. The anchor keeps its authored place, with or without a
  // part.
  EXPECT_EQ(w.world.find("Bare")->transform().position(), glm::vec3(0.f, 0.f, 50.f));
}

// The track hands a placeholder's settings to a pooled animal and takes it back on recycling.
TEST(MovingObstacleTrack, PopulationHandsOverTrainsAndSpeedAndRecyclingMakesItIdleReady) {
  // The placeholder is 100 into a piece that lies at 200, so its anchor is at world z 300, the
  // figure the position check below builds on.
  const std::string piece = R"(, {"name": "Piece", "position": [0, 0, 200], "components": [
      {"type": "Track", "ID": "Herd", "zSize": 300}], "children": [
    {"name": "trackObjects", "children": [
      {"name": "carts", "position": [6, 0, 100], "components": [
         {"type": "TrackObject", "objectGroup": "MovingObstaclesTrail3", "placeHolder": true},
         {"type": "MovingObstacle", "trainCount": 3, "speed": 1.25}]}]}]})";
  World w(piece, R"({"template": "objects/trail_gray_3"})");
  TrackGenerator* gen = TrackGenerator::Instance();
  eng::GameObject* piece3 = w.world.find("Piece");
  gen->populateTrack(piece3);

  eng::GameObject* copy = nullptr;
  // The copy is parented next to the placeholder under trackObjects, so the placeHolder flag is
  // what tells the two apart.
  for (eng::Transform* c : w.world.find("Piece/trackObjects")->transform().children()) {
    TrackObject* to = c->gameObject()->getComponent<TrackObject>();
    if (to && !to->placeHolder) copy = c->gameObject();
  }
  ASSERT_NE(copy, nullptr);
  MovingObstacle* m = copy->getComponent<MovingObstacle>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->trainCount, 3);
  // The placeholder's speed is handed over, then drawn anew unless locked (1 to 2).
  EXPECT_GE(m->speed, 1.f);
  EXPECT_LE(m->speed, 2.f);
  EXPECT_TRUE(m->enabled());
  EXPECT_TRUE(listed(m));
  // The runner is at the origin, so the distance to the anchor is 300 and the part starts 300 *
  // speed beyond it. The copy therefore took over the placeholder's position before its part was
  // placed.
  EXPECT_NEAR(copy->findChild("movingMesh")->transform().position().z, 300.f + 300.f * m->speed,
              1e-2f);

  // Recycling switches the copy off and keeps it, which is why copy and m can still be read
  // afterwards. Clearing positioned marks it as no longer laid on the track.
  gen->disposeTrackAndTrackObjects(piece3, true);
  EXPECT_FALSE(m->enabled());
  EXPECT_FALSE(listed(m));
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_FALSE(copy->getComponent<TrackObject>()->positioned);
}

TEST(DecorTrack, DecorFollowsItsPieceIgnoringLetterCaseAndFacesTheRunner) {
  auto decor = [](const std::string& name, const std::string& id, float x) {
    return R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 80], "components": [{"type": "Animator", "controller": "obstacle"},
              {"type": "DecorAnimation", "trackID": ")" +
           id + R"(", "animName": "Idle_Look"}]})";
  };
  World w(decor("A", "Herd", 10.f) + decor("B", "hERD", -10.f) + decor("C", "other", 0.f));
  auto* a = w.get<DecorAnimation>("A");
  auto* b = w.get<DecorAnimation>("B");
  auto* c = w.get<DecorAnimation>("C");
  for (auto* d : {a, b, c}) {
    EXPECT_FALSE(d->active);
    EXPECT_FALSE(d->animator->enabled());
  }
  // The ID herd matches both Herd and hERD, while other is left alone. A match starts the animator
  // and plays the clip named by animName.
  DecorAnimation::activeTrackDecors("herd", true);
  EXPECT_TRUE(a->active);
  EXPECT_TRUE(b->active);
  EXPECT_FALSE(c->active);
  EXPECT_TRUE(a->animator->enabled());
  EXPECT_EQ(a->animator->currentState(), "Idle_Look");
  EXPECT_FALSE(c->animator->enabled());

  // Playing decor turns to the runner at the origin; stopped decor keeps its heading.
  w.world.step(3);
  const glm::vec3 fwdA = w.world.find("A")->transform().forward();
  // The direction from A at (10, 0, 80) to the origin is (-10, 0, -80). For unit vectors a dot
  // product within 0.0001 of 1 means that the headings differ by less than one degree.
  const glm::vec3 toRunner = glm::normalize(glm::vec3(-10.f, 0.f, -80.f));
  EXPECT_NEAR(glm::dot(fwdA, toRunner), 1.f, 1e-4f);
  // C was not activated, so it still faces along +z, the heading it was created with.
  EXPECT_NEAR(glm::dot(w.world.find("C")->transform().forward(), glm::vec3(0, 0, 1)), 1.f, 1e-5f);

  DecorAnimation::activeTrackDecors("HERD", false);
  EXPECT_FALSE(a->active);
  EXPECT_FALSE(b->active);
  EXPECT_FALSE(a->animator->enabled());
}

TEST(DecorTrack, LayingAndRecyclingAPieceSwitchesItsDecor) {
  // The windmill stands outside the piece and is tied to it only by the ID, which again differs in
  // letter case. The piece's trackObjects is empty, so populating it has no obstacles to place and
  // the decor switch is what remains to be seen.
  const std::string scenery = R"(, {"name": "Piece", "position": [0, 0, 200], "components": [
      {"type": "Track", "ID": "Meadow", "zSize": 300}], "children": [{"name": "trackObjects"}]},
    {"name": "Windmill", "components": [{"type": "Animator", "controller": "obstacle"},
      {"type": "DecorAnimation", "trackID": "meadow", "animName": "Run"}]})";
  World w(scenery);
  auto* d = w.get<DecorAnimation>("Windmill");
  TrackGenerator::Instance()->populateTrack(w.world.find("Piece"));
  EXPECT_TRUE(d->active);
  TrackGenerator::Instance()->disposeTrackAndTrackObjects(w.world.find("Piece"), true);
  EXPECT_FALSE(d->active);
}

TEST(SignBoard, EachShuffleShowsExactlyOneSignAndEverySignComesUp) {
  // The three boards cover the edge cases: one has a child without a mesh among its signs, one has
  // a single sign that starts hidden, and one has no sign at all.
  World w(R"(, {"name": "Board", "components": [{"type": "Sign"}], "children": [
      {"name": "s0", "components": [{"type": "MeshRenderer", "shape": "Plane"}]},
      {"name": "post"},
      {"name": "s1", "components": [{"type": "MeshRenderer", "shape": "Plane"}]},
      {"name": "s2", "components": [{"type": "MeshRenderer", "shape": "Plane"}]}]},
    {"name": "One", "components": [{"type": "Sign"}], "children": [{"name": "only",
      "active": false, "components": [{"type": "MeshRenderer", "shape": "Plane"}]}]},
    {"name": "Empty", "components": [{"type": "Sign"}], "children": [{"name": "plain"}]})");
  Sign* board = w.get<Sign>("Board");
  Sign* one = w.get<Sign>("One");
  // Only the pictured children are signs, in child order.
  ASSERT_EQ(board->signs.size(), 3u);
  // The post stands between s0 and s1 but has no renderer, so it takes no index and s1 is entry 1.
  EXPECT_EQ(board->signs[1].get(), w.world.find("Board/s1"));
  EXPECT_EQ(one->signs.size(), 1u);
  EXPECT_TRUE(w.get<Sign>("Empty")->signs.empty());
  // Creation already drew a sign: the hidden single sign is up.
  EXPECT_TRUE(one->signs[0]->activeSelf());

  std::set<std::string> shown;
  for (int i = 0; i < 60; ++i) {
    // The call is static and redraws all the boards at once, including the one with nothing to
    // show.
    Sign::ShuffleSings();
    int up = 0;
    for (const auto& s : board->signs)
      if (s->activeSelf()) {
        ++up;
        shown.insert(s->name());
      }
    EXPECT_EQ(up, 1);
    EXPECT_TRUE(one->signs[0]->activeSelf());
    // Children that are not signs must keep their state. A shuffle that hid all children before
    // showing one would make the post vanish.
    EXPECT_TRUE(w.world.find("Board/post")->activeSelf());
    EXPECT_TRUE(w.world.find("Empty/plain")->activeSelf());
  }
  // If the draws are even, the chance that 60 of them miss one of three signs is below one in a
  // billion, so a failure here points to the draw and not to bad luck.
  EXPECT_EQ(shown.size(), 3u);
}

TEST(Orbit, ObjectsStayEvenlySpacedAlongTheWaypointsInNameOrder) {
  // The waypoints are listed out of order on purpose, so only sorting by name yields the path w0
  // to w4. The last one repeats the position of the first, which closes the loop.
  World w(R"(, {"name": "Orbit", "position": [0, 10, 0], "components": [
      {"type": "OrbitObject", "orbitedObjects": [{"ref": "/Bird0"}, {"ref": "/Bird1"},
                                                 {"ref": "/Bird2"}]}],
      "children": [{"name": "w2", "position": [-20, 0, 0]}, {"name": "w0", "position": [20, 0, 0]},
                   {"name": "w1", "position": [0, 0, 20]}, {"name": "w3", "position": [0, 0, -20]},
                   {"name": "w4", "position": [20, 0, 0]}]},
    {"name": "Bird0"}, {"name": "Bird1"}, {"name": "Bird2"})");
  auto* o = w.get<OrbitObject>("Orbit");
  ASSERT_EQ(o->circlePath.size(), 5u);
  // The path holds world positions: the child's (20, 0, 0) plus the orbit's height of 10. Entry 2
  // is w2, although it comes first in the scene text.
  EXPECT_EQ(o->circlePath[0], glm::vec3(20.f, 10.f, 0.f));
  EXPECT_EQ(o->circlePath[2], glm::vec3(-20.f, 10.f, 0.f));
  w.world.run(1.0);
  ASSERT_EQ(o->pathPercents.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const float t = o->pathPercents[static_cast<size_t>(i)];
    // Three objects start a third of the loop apart, at 0, 1/3 and 2/3. The plain difference works
    // because one second at 0.0005 per advance is far too short for the last one to pass 1 and
    // wrap round.
    EXPECT_NEAR(t - o->pathPercents[0], i / 3.f, 1e-4f);
    // Each sits where it was before its last advance.
    const glm::vec3 at = eng::Path::catmullRom(o->circlePath, t - 0.0005f);
    const glm::vec3 p = w.world.find("Bird" + std::to_string(i))->transform().position();
    EXPECT_NEAR(glm::distance(p, at), 0.f, 1e-3f);
  }
}

// A pooled piece is laid somewhere new each time it comes round: its orbit flies round the
// waypoints where they are now, not where they stood when the orbit first started.
TEST(Orbit, AnOrbitCarriedElsewhereFliesRoundItsNewPlace) {
  World w(R"(, {"name": "Piece", "children": [
      {"name": "Orbit", "position": [20, 15, 0], "components": [
        {"type": "OrbitObject", "orbitedObjects": [{"ref": "/Piece/Bird"}]}],
        "children": [{"name": "w0", "position": [5, 0, 0]}, {"name": "w1", "position": [0, 0, 5]},
                     {"name": "w2", "position": [-5, 0, 0]}, {"name": "w3", "position": [0, 0, -5]},
                     {"name": "w4", "position": [5, 0, 0]}]},
      {"name": "Bird"}]})");
  eng::GameObject* piece = w.world.find("Piece");
  eng::GameObject* bird = w.world.find("Piece/Bird");
  w.world.step(10);
  // The waypoints lie 5 from the centre. The limit of 6 leaves room for the smooth curve to swing
  // a little outside them.
  EXPECT_LT(glm::distance(bird->transform().position(), glm::vec3(20, 15, 0)), 6.f);
  // Parked, then laid 700 on.
  piece->setActive(false);
  piece->transform().setPosition({0, 0, -5000});
  // The piece is inactive during these frames, so the orbit spends some time at a place it must
  // not remember.
  w.world.step(5);
  piece->transform().setPosition({0, 0, 700});
  piece->setActive(true);
  w.world.step(10);
  auto* o = w.get<OrbitObject>("Piece/Orbit");
  // The piece moved to z 700, the orbit sits at (20, 15, 0) within it and w0 is 5 further along x,
  // which gives (25, 15, 700). The stored path therefore has to be rebuilt once the piece is
  // active again.
  EXPECT_EQ(o->circlePath[0], glm::vec3(25, 15, 700));
  EXPECT_LT(glm::distance(bird->transform().position(), glm::vec3(20, 15, 700)), 6.f);
}

// The game flow's entry points reach the moving obstacles and the sign boards.
TEST(MovingObstacleGameFlow, PauseReleaseAndResetGoThroughTheGameGlobals) {
  World w(R"(, {"name": "Flow", "components": [{"type": "GameGlobals"}]})" +
          obstacle("Near", 65.f, R"(, "lockSpeed": true)") +
          obstacle("Far", 400.f, R"(, "lockSpeed": true)") +
          R"(, {"name": "Board", "components": [{"type": "Sign"}], "children": [
      {"name": "s0", "components": [{"type": "MeshRenderer", "shape": "Plane"}]},
      {"name": "s1", "components": [{"type": "MeshRenderer", "shape": "Plane"}]},
      {"name": "s2", "components": [{"type": "MeshRenderer", "shape": "Plane"}]}]})");
  GameGlobals* flow = GameGlobals::Instance();
  ASSERT_NE(flow, nullptr);
  MovingObstacle* nearOne = w.get<MovingObstacle>("Near");
  MovingObstacle* farOne = w.get<MovingObstacle>("Far");
  nearOne->doActive();
  farOne->doActive();

  // No frame is stepped between the pause, the resume and their checks, so both take effect within
  // the call.
  flow->handlePause(true);
  EXPECT_EQ(w.figure("Near")->currentState(), "Idle_Look");
  EXPECT_EQ(w.figure("Far")->currentState(), "Idle_Look");
  EXPECT_FALSE(w.sound("Near")->isPlaying());
  flow->handlePause(false);
  EXPECT_EQ(w.figure("Near")->currentState(), "Run");
  EXPECT_TRUE(w.sound("Near")->isPlaying());

  flow->disableMovingObstacles();
  EXPECT_TRUE(nearOne->resumeMotion);  // front 130 ahead of the runner
  EXPECT_FALSE(farOne->resumeMotion);  // front 800 ahead

  Sign* board = w.get<Sign>("Board");
  std::set<std::string> shown;
  // Each reset must redraw the board. With even draws, 40 of them miss one of three signs less
  // than once in a million runs.
  for (int i = 0; i < 40; ++i) {
    flow->ResetGame();
    for (const auto& s : board->signs)
      if (s->activeSelf()) shown.insert(s->name());
  }
  EXPECT_EQ(shown.size(), 3u);
}
