// Dressing the runner: character installation, effect spawning and the effect component,
// the start countdown, the scale restore and the cage.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "base/ColliderTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/tween/TweenAlpha.h"
#include "platform/tween/TweenComponent.h"
#include "platform/ui/Text.h"
#include "runner/EffetcController.h"
#include "scoring/Achievements.h"
#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;

namespace {

// Beside the runner: the effects root, the camera, a score keeper, a sound bank holding the
// quick-score sound, a countdown label, a cage, a spare character and a box on the track.
constexpr const char* kExtras = R"(,
  {"name": "EffetcsRoot"},
  {"name": "Main Camera", "position": [0, 7, -13]},
  {"name": "Score", "components": [{"type": "Achievements"}]},
  {"name": "Sound", "components": [{"type": "AudioController", "UiEffetcsRoot": {"ref": "/Sound/ui"}}],
   "children": [{"name": "ui", "components": [{"type": "AudioSource", "clip": "UIQuestion"}]}]},
  {"name": "Countdown", "components": [{"type": "Text", "text": "GO?"}]},
  {"name": "Cage", "children": [{"name": "Open", "active": false}, {"name": "Bars"}]},
  {"template": "characters/zed", "name": "ShopClone", "position": [30, 0, 0]},
  {"name": "Crate", "position": [0, 0, 400], "children": [{"name": "box", "tag": "obstacle", "position": [0, 1.5, 0],
     "components": [{"type": "BoxCollider", "size": [4, 3, 2], "isTrigger": true}]}]})";

// Each name serves twice: as the file name after "effects/" when SetUp loads the template, and as
// the ID the content test expects from the main scene. The order does not matter, as that test
// compares sorted sets.
const char* kEffects[] = {"puff",    "point",      "death",          "stumple",
                          "powerup", "quickscore", "cameraExplosion"};

// Every test starts from its own world with a run already going. Effects are watched from outside,
// through the children of the effects root and of the camera, so the tests do not depend on how
// the controller keeps its copies.
class EffectsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use c and the templates
  // without checking them again. The prefs are written before the run starts, so that the run
  // finds the tutorial done and the sound on.
  void SetUp() override {
    eng::Prefs::setInt("tutorial", 1);
    eng::Prefs::setInt("audio", 1);
    c = runner_fixture::startRun(world, kExtras);
    ASSERT_NE(c, nullptr);
    // The real effect templates, as the main scene lists them.
    for (const char* name : kEffects) {
      eng::GameObject* t = world.scenes().templates().get(std::string("effects/") + name);
      ASSERT_NE(t, nullptr) << name;
      c->effetcs.push_back(t);
    }
    c->tex = world.find("Countdown");
    c->cageopener = world.find("Cage");
  }

  eng::GameObject* root() { return world.find("EffetcsRoot"); }
  // Effects showing under the effects root, in child order, so back() is the newest one. Those
  // hung on the camera or on the runner are not counted. An object queued for destruction is left
  // out although it is still a child until the engine removes it.
  std::vector<eng::GameObject*> live() {
    std::vector<eng::GameObject*> out;
    for (eng::Transform* t : root()->transform().children())
      if (!t->gameObject()->destroyQueued()) out.push_back(t->gameObject());
    return out;
  }
  // Gives a marker text rather than crashing when the object carries no effect component, so a
  // wrong object shows up as a readable mismatch.
  static std::string idOf(eng::GameObject* o) {
    EffetcController* fx = o->getComponent<EffetcController>();
    return fx ? fx->ID : std::string("<none>");
  }
  glm::vec3 runner() { return c->player->transform().position(); }
  // Timed checks count from a mark, so that frame rounding does not add up.
  void mark() { mark_ = world.engine().timeState().time; }
  // Runs only what is left up to the given time after the mark. With the mark at 10 s and the
  // clock at 10.26 s, runUntil(0.75) runs 0.49 s, so the overshoot of the earlier call is taken
  // back. Times after one mark must therefore not go backwards.
  void runUntil(double sinceMark) {
    world.run(mark_ + sinceMark - world.engine().timeState().time);
  }
  // A seed under which the quick score draws `value`.
  static uint32_t seedFor(int value) {
    // The place of the value in the list 5, 10, 20, 50. Whatever is not one of the first three is
    // taken as 50.
    const int index = value == 5 ? 0 : value == 10 ? 1 : value == 20 ? 2 : 3;
    // Tries seeds from 1 upwards until the first draw gives the wanted index. That trial uses up
    // the draw, so callers must seed again with the result, which makes the effect's own draw the
    // first one after seeding.
    for (uint32_t s = 1;; ++s) {
      eng::Random::seed(s);
      if (eng::Random::range(0, 4) == index) return s;
    }
  }

  TestWorld world{"effects"};
  Controller* c = nullptr;
  // Engine time in seconds at the last mark(), the zero point for runUntil().
  double mark_ = 0;
};

// Takes each kind alone on an empty effects root, so that the single live child must be the one
// just asked for.
TEST_F(EffectsTest, EachKindSpawnsItsTemplateWhereTheTableSays) {
  struct Case {
    EffetcType type;
    const char* id;
    glm::vec3 offset;  // from the runner; y is absolute for the landing puff
    bool absoluteY;
  };
  const Case cases[] = {{EffetcType::LandingPuff, "puff", {0, 1, 0}, true},
                        {EffetcType::PointPickup, "point", {0, 3, 0}, false},
                        {EffetcType::DeathPuff, "death", {0, 3, 3}, false},
                        {EffetcType::StumplePuff, "stumple", {0, 3, 0}, false},
                        {EffetcType::PowerupPickUp, "powerup", {0, 3, 0}, false},
                        {EffetcType::QuicScore, "quickscore", {0, 4, 15}, false}};
  for (const Case& k : cases) {
    world.run(1.0);  // earlier effects have gone
    ASSERT_TRUE(live().empty());
    // Read after the second of play and just before the spawn, since the runner may have moved
    // meanwhile and the offsets count from where it stands now.
    const glm::vec3 r = runner();
    c->doAnEffect(k.type);
    ASSERT_EQ(live().size(), 1u) << k.id;
    eng::GameObject* fx = live()[0];
    EXPECT_EQ(idOf(fx), k.id);
    const glm::vec3 want = r + k.offset;
    const glm::vec3 got = fx->transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-4f) << k.id;
    // For the landing puff the height is 1 whatever the runner's height; for the others it is
    // added to the runner's. With the runner at y 2 a quick score would be expected at 6, the puff
    // still at 1.
    EXPECT_NEAR(got.y, k.absoluteY ? k.offset.y : want.y, 1e-4f) << k.id;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << k.id;
  }
  world.run(1.0);
  c->doAnEffect(EffetcType::None);
  EXPECT_TRUE(live().empty()) << "None has no template";
}

// No time passes between the first calls, so the five stumble effects are all still live when the
// sixth and seventh are asked for. The quick score then goes past the limit and makes six.
TEST_F(EffectsTest, AtMostFiveLiveEffectsButAQuickScoreIsAlwaysShown) {
  for (int i = 0; i < 5; ++i) c->doAnEffect(EffetcType::StumplePuff);
  ASSERT_EQ(live().size(), 5u);
  c->doAnEffect(EffetcType::LandingPuff);
  c->doAnEffect(EffetcType::DeathPuff);
  EXPECT_EQ(live().size(), 5u) << "dropped, not queued";
  c->doAnEffect(EffetcType::QuicScore);
  ASSERT_EQ(live().size(), 6u);
  EXPECT_EQ(idOf(live().back()), "quickscore");
  // Once the stumble stars are gone (0.5 s), room is made again.
  world.run(0.55);
  // A dropped request would show here as some other ID at the back, since the newest child must be
  // the puff.
  c->doAnEffect(EffetcType::LandingPuff);
  EXPECT_EQ(idOf(live().back()), "puff");
}

// The effect list holds one object, but it has no effect component and so no ID to match. Both
// ways of spawning have to cope with finding nothing.
TEST_F(EffectsTest, MissingTemplateGivesNoEffectAndNoError) {
  c->effetcs.clear();
  c->effetcs.push_back(world.find("Cage"));  // no EffetcController: does not count
  c->doAnEffect(EffetcType::DeathPuff);
  c->doAnCameraEffect();
  EXPECT_TRUE(live().empty());
  EXPECT_TRUE(world.find("Main Camera")->transform().children().empty());
  // The shortened word matches the log text with either a capital or a small first letter.
  EXPECT_FALSE(world.log().contains("rror"));
}

TEST_F(EffectsTest, QuickScoreShowsTheDrawnValueWithItsPitchAndAddsIt) {
  struct Case {
    int value;
    float pitch;
  };
  // The pitch rises with the value, so each of the four draws can be told apart by its sound as
  // well as by its number.
  const Case cases[] = {{5, 0.9f}, {10, 1.0f}, {20, 1.3f}, {50, 1.6f}};
  Achievements* score = Achievements::Instance();
  ASSERT_NE(score, nullptr);
  eng::AudioSource* question = world.find("Sound/ui")->getComponent<eng::AudioSource>();
  for (const Case& k : cases) {
    // Silences the source left playing by the case before, so that isPlaying() further down proves
    // this quick score started it.
    question->stop();
    eng::Random::seed(seedFor(k.value));
    // The score keeps growing over the four cases, so only the difference counts.
    const int before = score->currentScore;
    c->doAnEffect(EffetcType::QuicScore);
    EXPECT_EQ(score->currentScore - before, k.value);
    EXPECT_TRUE(question->isPlaying());
    EXPECT_FLOAT_EQ(question->pitch, k.pitch);
    // The group has one child per value, named after it. Comparing the whole set of active names
    // catches a missing number as well as a second one left switched on.
    eng::GameObject* group = live().back()->findChild("pointsGroup");
    ASSERT_NE(group, nullptr);
    std::set<std::string> shown;
    for (eng::Transform* t : group->transform().children())
      if (t->gameObject()->activeSelf()) shown.insert(t->gameObject()->name());
    EXPECT_EQ(shown, std::set<std::string>{std::to_string(k.value)});
  }
}

// The deck is 1 thick and centred at 7.5, so its top is at 8. The runner starts 2 above it and
// lands within the half second. A puff placed relative to the runner would appear at 9, not at 1.
TEST_F(EffectsTest, LandingOnAHighPlatformShowsThePuffOnTheGround) {
  eng::GameObject* deck = world.engine().createObject("Deck");
  deck->setTag("ground");
  deck->transform().setPosition({0, 7.5f, 300});
  deck->addComponent<eng::BoxCollider>()->setSize({40, 1, 600});
  c->player->transform().setPosition({0, 10, 20});
  // The controller holds its own forward position beside the transform's, so a test that moves the
  // runner sets both.
  c->playerZ = 20;
  world.run(0.5);
  ASSERT_NEAR(runner().y, 8.f, 0.1f) << "the runner stands on the deck";
  std::vector<eng::GameObject*> puffs;
  for (eng::GameObject* o : live())
    if (idOf(o) == "puff") puffs.push_back(o);
  // The landing gives one puff, not one for each frame spent standing on the deck.
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_FLOAT_EQ(puffs[0]->transform().position().y, 1.f);
}

TEST_F(EffectsTest, EffectParentsItselfAndLivesItsTime) {
  eng::Engine& e = world.engine();
  // glm takes w first, so this is the identity rotation.
  const glm::quat none(1, 0, 0, 0);
  // Made directly, a coin sparkle follows the runner and the rest go under the effects root.
  eng::GameObject* sparkle =
      e.instantiate(*world.scenes().templates().get("effects/point"), {0, 3, 0}, none);
  eng::GameObject* stars =
      e.instantiate(*world.scenes().templates().get("effects/stumple"), {0, 3, 0}, none);
  // Checked straight after instantiate, with no frame run, so the component must have chosen its
  // parent by then.
  EXPECT_EQ(sparkle->transform().parent(), &c->player->transform());
  EXPECT_EQ(stars->transform().parent(), &root()->transform());
  // Made by the runner, the parent set afterwards is the one that stays.
  c->doAnEffect(EffetcType::PointPickup);
  // These two are the stars and the new point effect. The sparkle hangs on the runner and is not
  // counted, while the controller's own point effect has been moved under the effects root.
  ASSERT_EQ(live().size(), 2u);
  EXPECT_EQ(idOf(live().back()), "point");

  struct Case {
    float custom;
    float life;
  };
  // Zero and negative custom times fall back to 0.5 s; a positive one is taken as it is, be it
  // shorter or longer than that.
  const Case cases[] = {{0.f, 0.5f}, {-2.f, 0.5f}, {0.2f, 0.2f}, {1.25f, 1.25f}};
  for (const Case& k : cases) {
    eng::GameObject* t = e.createTemplate("fx");
    EffetcController* fx = t->addComponent<EffetcController>();
    fx->ID = "test";
    fx->customDestroyTime = k.custom;
    // Held through a Ref, which turns null once the object is destroyed; a raw pointer could not
    // tell.
    eng::Ref<eng::GameObject> made = e.instantiate(*t, {0, 0, 0}, none);
    EXPECT_EQ(made->transform().parent(), &root()->transform());
    // Looks just before and just after the end. For a life of 0.2 s the checks fall at 0.15 s and
    // 0.22 s, which leaves a little room for whole frames.
    world.run(k.life - 0.05);
    EXPECT_TRUE(made.get()) << "custom " << k.custom << ": still there before " << k.life << " s";
    world.run(0.07);
    EXPECT_FALSE(made.get()) << "custom " << k.custom << ": gone after " << k.life << " s";
  }
}

// Walks two copies of one template side by side and names the first thing that differs:
// pose, active flags, enabled switches, tints and where each tween stands.
void expectSameState(eng::GameObject& a, eng::GameObject& b, const std::string& path, bool root) {
  // The path grows with each level, so a failure deep in the tree names the child it belongs to.
  const std::string at = path + "/" + a.name();
  ASSERT_EQ(a.name(), b.name()) << at;
  EXPECT_EQ(a.activeSelf(), b.activeSelf()) << at;
  // The top objects are compared by world position, as their parents need not be the same;
  // children are compared relative to their parent.
  const glm::vec3 pa = root ? a.transform().position() : a.transform().localPosition();
  const glm::vec3 pb = root ? b.transform().position() : b.transform().localPosition();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pa[i], pb[i], 1e-4f) << at << " position";
  const glm::quat ra = a.transform().localRotation(), rb = b.transform().localRotation();
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. A result of 1 means equal rotations.
  EXPECT_NEAR(std::fabs(glm::dot(ra, rb)), 1.f, 1e-5f) << at << " rotation";
  const glm::vec3 sa = a.transform().lossyScale(), sb = b.transform().lossyScale();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sa[i], sb[i], 1e-4f) << at << " scale";
  // The loop below indexes both lists with one counter, so it must not start when the counts
  // differ. The assertion leaves only this call; the callers go on with their other children.
  ASSERT_EQ(a.components().size(), b.components().size()) << at;
  for (size_t i = 0; i < a.components().size(); ++i) {
    eng::Component& ca = *a.components()[i];
    eng::Component& cb = *b.components()[i];
    EXPECT_EQ(ca.enabled(), cb.enabled()) << at << " component " << i;
    // Only the first component is checked for its type. The cast of its partner relies on both
    // objects coming from one template, with their components in the same order.
    if (auto* m = dynamic_cast<eng::MeshRenderer*>(&ca)) {
      const glm::vec4 ta = m->drawTint(), tb = static_cast<eng::MeshRenderer&>(cb).drawTint();
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(ta[k], tb[k], 1e-4f) << at << " tint";
    }
    if (auto* t = dynamic_cast<eng::TweenComponent*>(&ca)) {
      EXPECT_NEAR(t->tweenFactor(), static_cast<eng::TweenComponent&>(cb).tweenFactor(), 1e-4f)
          << at << " tween " << i;
    }
  }
  // Guards the child index in the same way as the component count above.
  ASSERT_EQ(a.transform().childCount(), b.transform().childCount()) << at;
  for (int i = 0; i < a.transform().childCount(); ++i)
    expectSameState(*a.transform().child(i)->gameObject(), *b.transform().child(i)->gameObject(),
                    at, false);
}

// An effect that has lived its life is kept and shown again; the second showing must look and
// behave as a new copy of the template would, all through its life and at its end.
TEST_F(EffectsTest, AReusedEffectLooksAndLivesAsANewCopyWould) {
  struct Case {
    EffetcType type;
    const char* id;
  };
  const Case cases[] = {{EffetcType::PointPickup, "point"}, {EffetcType::StumplePuff, "stumple"},
                        {EffetcType::DeathPuff, "death"},   {EffetcType::PowerupPickUp, "powerup"},
                        {EffetcType::LandingPuff, "puff"},  {EffetcType::QuicScore, "quickscore"}};
  eng::Engine& e = world.engine();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    // Back at the start, well short of the crate on the track.
    c->player->transform().setPosition({0, 0, 0});
    // Set together with the transform, since the controller keeps its forward position apart.
    // Without the reset the six rounds would add up and carry the runner towards the crate.
    c->playerZ = 0;
    world.run(1.0);
    ASSERT_TRUE(live().empty());
    // The first showing: a quick score of 50, played to its end.
    eng::Random::seed(seedFor(50));
    c->doAnEffect(k.type);
    ASSERT_EQ(live().size(), 1u);
    // The Ref has to survive the end of the effect: it stays set if the copy was kept and would
    // turn null if it was destroyed.
    eng::Ref<eng::GameObject> first = live()[0];
    const float life = first->getComponent<EffetcController>()->lifetime();
    world.run(life + 0.1);
    ASSERT_TRUE(live().empty()) << "its life is over";
    ASSERT_TRUE(first.get()) << "kept for the next one";
    // A kept copy is switched off and also taken from under the effects root, which is why live()
    // no longer finds it.
    EXPECT_FALSE(first->activeInHierarchy());

    // The second showing (a quick score of 5) and a new copy made beside it in the same frame.
    eng::Random::seed(seedFor(5));
    c->doAnEffect(k.type);
    ASSERT_EQ(live().size(), 1u);
    eng::GameObject* again = live()[0];
    EXPECT_EQ(again, first.get()) << "the kept copy is shown again";
    eng::GameObject* tmpl = world.scenes().templates().get(std::string("effects/") + k.id);
    // Made directly from the template and not through the controller, so it cannot be the kept
    // copy. It serves as the pattern for how an unused effect looks.
    eng::Ref<eng::GameObject> fresh =
        e.instantiate(*tmpl, again->transform().position(), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(fresh.get());
    // The component picks its own parent when made directly, which for the point effect is the
    // runner. Moving it under the effects root gives both copies the same parent.
    fresh->transform().setParent(&root()->transform(), true);
    // The controller switches on the drawn number only for effects it spawns itself, so the
    // directly made copy gets its 5 by hand. The first showing drew 50, so a number left over from
    // it would be noticed.
    if (eng::GameObject* group = fresh->findChild("pointsGroup"))
      for (eng::Transform* t : group->transform().children())
        t->gameObject()->setActive(t->gameObject()->name() == "5");
    mark();
    // Samples the very start, one frame in, and two later points. Times beyond the effect's life
    // are skipped, as the fresh copy would be gone by then.
    for (double t : {0.0, 1.0 / 60, 0.1, 0.25}) {
      if (t >= life) break;
      runUntil(t);
      SCOPED_TRACE(t);
      expectSameState(*again, *fresh, "", true);
    }
    // A whole life on top of the samples already run takes both copies past their end. The fresh
    // one is destroyed, while the kept one only leaves the root.
    world.run(life);
    EXPECT_FALSE(fresh.get()) << "the new copy is gone";
    EXPECT_TRUE(live().empty()) << "and the kept one is parked again at the same time";
  }
}

TEST_F(EffectsTest, TheCameraEffectIsKeptAndShownAgainInFrontOfTheCamera) {
  eng::GameObject* cam = world.find("Main Camera");
  c->doAnCameraEffect();
  ASSERT_EQ(cam->transform().childCount(), 1);
  eng::Ref<eng::GameObject> first = cam->transform().child(0)->gameObject();
  world.run(first->getComponent<EffetcController>()->lifetime() + 0.1);
  // When parked, the effect is no longer a child of the camera, so the next showing has to attach
  // it again and restore its local position.
  EXPECT_EQ(cam->transform().childCount(), 0);
  ASSERT_TRUE(first.get());
  c->doAnCameraEffect();
  ASSERT_EQ(cam->transform().childCount(), 1);
  EXPECT_EQ(cam->transform().child(0)->gameObject(), first.get());
  EXPECT_EQ(first->transform().localPosition(), glm::vec3(0.f, -1.f, 3.f));
}

// Unlike the other kinds, this one is hung on the camera, so its offset is in camera space: 1 down
// and 3 ahead. With the camera unrotated at (0, 7, -13) that is (0, 6, -10) in the world.
TEST_F(EffectsTest, CameraEffectSitsInFrontOfTheCamera) {
  c->doAnCameraEffect();
  eng::GameObject* cam = world.find("Main Camera");
  ASSERT_EQ(cam->transform().children().size(), 1u);
  eng::GameObject* fx = cam->transform().children()[0]->gameObject();
  EXPECT_EQ(idOf(fx), "cameraExplosion");
  const glm::vec3 p = fx->transform().localPosition();
  EXPECT_NEAR(p.x, 0.f, 1e-5f);
  EXPECT_NEAR(p.y, -1.f, 1e-5f);
  EXPECT_NEAR(p.z, 3.f, 1e-5f);
}

// The effect each stumble shows, by the tutorial flag and the kind of blow.
TEST_F(EffectsTest, StumblesAndCrashesShowTheirPuffs) {
  struct Case {
    int tutorialDone;
    Controller::StumbleLocation where;
    std::vector<std::string> ids;
  };
  using SL = Controller::StumbleLocation;
  // The IDs are compared in child order, so for the frontal blow the stars must be spawned before
  // the death puff.
  const Case cases[] = {{1, SL::LeftSide, {"stumple"}},
                        {1, SL::FrontMiddle, {"stumple", "death"}},
                        {0, SL::RightSide, {"death"}}};
  for (const Case& k : cases) {
    eng::Prefs::setInt("tutorial", k.tutorialDone);
    // Clears what an earlier blow may have left behind. The start state is then executed again,
    // with the tutorial flag already changed, so each case begins with a running game.
    c->isGameOver = false;
    world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    world.run(1.0);
    ASSERT_TRUE(live().empty());
    c->DoStumble(world.find("Crate"), k.where);
    std::vector<std::string> ids;
    for (eng::GameObject* o : live()) ids.push_back(idOf(o));
    EXPECT_EQ(ids, k.ids) << "tutorial " << k.tutorialDone << ", location "
                          << static_cast<int>(k.where);
  }
}

TEST_F(EffectsTest, TheShieldAbsorbingABlowShowsTheStumbleStars) {
  eng::GameObject* spiral = c->player->findChild("playerController/Root/spiral2");
  spiral->setActive(true);
  // Calls the trigger handler directly instead of waiting for the runner to arrive. The box is a
  // child of the crate, and the blow must switch off the whole crate as well as the shield's
  // spiral.
  c->OnCharacterColliderEnterTrigger(world.find("Crate/box")->getComponent<eng::BoxCollider>());
  EXPECT_FALSE(spiral->activeSelf());
  EXPECT_FALSE(world.find("Crate")->activeSelf());
  ASSERT_EQ(live().size(), 1u);
  EXPECT_EQ(idOf(live()[0]), "stumple");
}

TEST_F(EffectsTest, SetCharacterInstallsTheModelWithItsOwnCapsuleTriggerAndAnimator) {
  std::string error;
  // The loader hands back a general asset pointer, so it is cast to the kind that was asked for. A
  // failed load stays null and is caught by the next line, with the loader's message.
  auto villainController = std::static_pointer_cast<const eng::AnimatorController>(
      eng::AssetLoaders::load(eng::AssetKind<eng::AnimatorController>::name, "villain", error));
  ASSERT_TRUE(villainController) << error;
  // Must be set before setCharacter, which gives this controller to the new model's animator; the
  // test compares the two pointers later.
  c->playerRuntimeAnimController = villainController;
  // Both old objects are held through Refs, as their destruction is what the test looks for.
  eng::Ref<eng::GameObject> old = c->player->findChild("playerController");
  eng::Ref<eng::GameObject> clone = world.find("ShopClone");
  c->setCharacter(clone.get());
  // Destruction is queued, so one step is needed before the old objects are really gone.
  world.step();

  EXPECT_FALSE(old.get()) << "the previous model is destroyed";
  EXPECT_FALSE(clone.get()) << "the shop's copy is destroyed";
  // The new model takes over the old one's name, so lookups by path still work after a change of
  // character.
  eng::GameObject* model = c->player->findChild("playerController");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(GameGlobals::Instance()->playerController.get(), model);
  EXPECT_EQ(model->transform().localPosition(), glm::vec3(0.f));
  EXPECT_NE(model->findChild("Root/Hips"), nullptr) << "the chosen character's bones";

  ASSERT_TRUE(c->characterCollider.get());
  EXPECT_EQ(c->characterCollider->gameObject(), model);
  std::vector<eng::CapsuleCollider*> capsules;
  model->getComponents(capsules);
  EXPECT_EQ(capsules.size(), 1u) << "the model's own capsule is set up, not doubled";
  EXPECT_TRUE(c->characterCollider->isTrigger());
  EXPECT_FLOAT_EQ(c->characterCollider->height(), 4.2f);
  EXPECT_FLOAT_EQ(c->characterCollider->radius(), 0.79f);
  EXPECT_EQ(c->characterCollider->center(), glm::vec3(0.f, 2.15f, 0.04f));
  eng::Rigidbody* body = model->getComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_FLOAT_EQ(body->angularDrag, 0.5f);

  ASSERT_TRUE(c->characterColliderTrigger.get());
  EXPECT_EQ(c->characterColliderTrigger->gameObject(), model);
  ASSERT_TRUE(c->playerAnimator.get());
  EXPECT_EQ(c->playerAnimator->gameObject(), model);
  EXPECT_EQ(c->playerAnimator->controller, villainController);
  EXPECT_EQ(c->playerAnimator->currentState(), "lookAround");

  // Contacts of the new capsule reach the collision analysis: the crate ends the run.
  world.run(12.0);
  // The near face of the crate's box is at z 399. The handler is not called by hand here, so the
  // run can end only if the new capsule, body and trigger work together. The count of 1 shows that
  // the blow is handled once.
  EXPECT_TRUE(c->isGameOver);
  EXPECT_EQ(c->gameOverCount, 1);
}

TEST_F(EffectsTest, SetCharacterWithoutAModelStillInstalls) {
  // Removes the model first, and the step makes sure it is gone, so setCharacter finds nothing to
  // replace.
  world.engine().destroy(c->player->findChild("playerController"));
  world.step();
  ASSERT_EQ(c->player->findChild("playerController"), nullptr);
  c->setCharacter(world.find("ShopClone"));
  eng::GameObject* model = c->player->findChild("playerController");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(c->characterCollider->gameObject(), model);
  EXPECT_EQ(GameGlobals::Instance()->playerController.get(), model);
  // Nothing to copy: the old model stays destroyed and nothing is installed.
  c->setCharacter(nullptr);
  // The model installed above is only queued for destruction by the call, so its absence can be
  // checked after a step.
  world.step();
  EXPECT_EQ(c->player->findChild("playerController"), nullptr);
}

// Follows the label through four seconds: one with its authored text, then 2, 1 and 0. While
// arxise is false the runner is held.
TEST_F(EffectsTest, CountdownPulsesOnceASecondThenReleasesTheRunner) {
  eng::GameObject* label = world.find("Countdown");
  eng::Text* text = label->getComponent<eng::Text>();
  c->arxise = false;
  mark();
  c->xronome();
  EXPECT_EQ(c->timee, 3);
  runUntil(0.25);  // half way up, linearly
  // Growing evenly from 1, a scale of 1.7 at half of the rise means a peak of 2.4. The same value
  // comes back half way down, and depth stays at 1 throughout.
  EXPECT_NEAR(label->transform().localScale().x, 1.7f, 0.05f);
  EXPECT_NEAR(label->transform().localScale().y, 1.7f, 0.05f);
  EXPECT_FLOAT_EQ(label->transform().localScale().z, 1.f);
  runUntil(0.75);  // half way down
  EXPECT_NEAR(label->transform().localScale().x, 1.7f, 0.08f);
  EXPECT_EQ(text->text, "GO?") << "the authored text stays for the first second";
  const char* expected[] = {"2", "1", "0"};
  // Samples the middle of each second, at 1.5, 2.5 and 3.5 s, well away from the moments when the
  // text changes.
  for (int i = 0; i < 3; ++i) {
    runUntil(1.5 + i);
    EXPECT_EQ(text->text, expected[i]) << "at " << 1.5 + i << " s";
    EXPECT_FALSE(c->arxise);
  }
  // Taken at 3.5 s, while the runner is still held, so a larger value afterwards proves that it
  // was released.
  const float z = c->playerZ;
  runUntil(4.25);
  EXPECT_EQ(text->text, "");
  EXPECT_TRUE(c->arxise);
  EXPECT_EQ(c->timee, 0);
  world.run(0.2);
  EXPECT_GT(c->playerZ, z) << "the runner advances again";
}

// The delay of 0.3 s and the growth of 0.36 s end at 0.66 s. At 0.48 s half of the growth is done,
// which takes 0.5 to 0.75. The villains' scale must come back along with the runner's.
TEST_F(EffectsTest, ScaleRestoreWaitsThenGrowsBackAndEndsTheRoll) {
  eng::GameObject* villains = world.find("villians");
  c->player->transform().setLocalScale(glm::vec3(0.5f));
  villains->transform().setLocalScale(glm::vec3(0.5f));
  c->isRolling = true;
  mark();
  c->scaleup();
  runUntil(0.28);
  EXPECT_FLOAT_EQ(c->player->transform().localScale().x, 0.5f) << "0.3 s delay";
  runUntil(0.48);  // half way through the 0.36 s
  EXPECT_NEAR(c->player->transform().localScale().y, 0.75f, 0.05f);
  EXPECT_TRUE(c->isRolling);
  runUntil(0.7);
  EXPECT_EQ(c->player->transform().localScale(), glm::vec3(1.f));
  EXPECT_EQ(villains->transform().localScale(), glm::vec3(1.f));
  EXPECT_FALSE(c->isRolling);
}

// The main scene's runner carries every effect once, and each one ends and stays small.
TEST(EffectsContentTest, MainSceneListsEachEffectOnceWithShortLifetimes) {
  // Builds a world of its own without the fixture, because the effect list must come from the
  // scene and not from SetUp.
  TestWorld world{"effects_content"};
  ASSERT_TRUE(world.loadScene("Main"));
  Controller* c = Controller::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->playerRuntimeAnimController, nullptr);
  std::multiset<std::string> ids;
  for (const eng::Ref<eng::GameObject>& t : c->effetcs) {
    ASSERT_TRUE(t.get());
    EffetcController* fx = t->getComponent<EffetcController>();
    ASSERT_NE(fx, nullptr) << t->name();
    // A multiset keeps doubles, so an effect listed twice fails the comparison just as a missing
    // one does.
    ids.insert(fx->ID);
    EXPECT_GT(fx->lifetime(), 0.f);
    EXPECT_LE(fx->lifetime(), 1.f) << fx->ID << " is short-lived";
  }
  EXPECT_EQ(ids, std::multiset<std::string>(std::begin(kEffects), std::end(kEffects)));
  // Each value of the quick score has its own number.
  eng::GameObject* group =
      world.scenes().templates().get("effects/quickscore")->findChild("pointsGroup");
  ASSERT_NE(group, nullptr);
  for (const char* v : {"5", "10", "20", "50"}) EXPECT_NE(group->findChild(v), nullptr) << v;
  EXPECT_FALSE(world.log().contains("rror"));
}

// The cage rises 8.5 in half a second, stays up until 3 s and comes down in about 0.67 s, being
// half way at 3.333 s. The Open part outlasts the movement and is switched off at 4 s.
TEST_F(EffectsTest, CageOpensStaysOpenClosesAndHidesItsPart) {
  eng::GameObject* cage = world.find("Cage");
  eng::GameObject* open = world.find("Cage/Open");
  // Moves the runner off the origin first; otherwise the check that cageopen puts it back there
  // would prove nothing.
  c->player->transform().setLocalPosition({3, 0, 50});
  mark();
  c->cageopen();
  EXPECT_EQ(c->player->transform().localPosition(), glm::vec3(0.f));
  EXPECT_TRUE(open->activeSelf());
  runUntil(0.25);
  EXPECT_NEAR(cage->transform().position().y, 4.25f, 0.3f);
  runUntil(0.55);
  EXPECT_FLOAT_EQ(cage->transform().position().y, 8.5f);
  runUntil(2.95);
  EXPECT_FLOAT_EQ(cage->transform().position().y, 8.5f) << "open for 3 s";
  runUntil(3.333);  // half way down
  EXPECT_NEAR(cage->transform().position().y, 4.25f, 0.3f);
  EXPECT_TRUE(open->activeSelf());
  runUntil(3.72);
  EXPECT_FLOAT_EQ(cage->transform().position().y, 0.f);
  EXPECT_TRUE(open->activeSelf()) << "hidden only at 4 s";
  runUntil(4.05);
  EXPECT_FALSE(open->activeSelf());
}

}  // namespace
