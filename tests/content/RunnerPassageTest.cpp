// A stand-in runner (a character mover with the runner's trigger capsule, pressed down by
// gravity) driven through real object templates: the moves each obstacle asks for work
// with its colliders, and the ways meant to be free touch nothing tagged "obstacle".
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "tests/support/TestWorld.h"

namespace content_test {
namespace {

// Runs forward at a fixed speed with gravity, as the runner does in its lane, and notes
// what its trigger capsule touches.
class PassageRunner : public eng::Component {
 public:
  float speed = 40.f;
  float verticalSpeed = 0.f;
  float highest = 0.f;
  std::set<std::string> obstacles, tags;

  void fixedUpdate() override {
    const float dt = 0.02f;
    auto* mover = gameObject()->getComponent<eng::CharacterMover>();
    verticalSpeed -= 100.f * dt;
    mover->Move({0.f, verticalSpeed * dt, speed * dt});
    if (mover->isGrounded() && verticalSpeed < 0.f) verticalSpeed = 0.f;
    highest = std::max(highest, transform().position().y);
  }
  static void describe(eng::TypeBuilder<PassageRunner>&) {}
};

class TriggerNotes : public eng::Component {
 public:
  PassageRunner* runner = nullptr;
  void onTriggerEnter(eng::Collider* other) override {
    runner->tags.insert(other->gameObject()->tag());
    if (other->gameObject()->tag() == "obstacle")
      runner->obstacles.insert(other->gameObject()->name());
  }
  static void describe(eng::TypeBuilder<TriggerNotes>&) {}
};

struct Passage {
  const char* label;
  const char* templ;  // placed at z 20
  float laneX;
  bool rolling;     // the runner's rolled size instead of its standing size
  float endZ;       // the runner must get at least this far (or stay short of it when blocked)
  const char* hit;  // the obstacle collider it must touch, or "" for a clean run
  const char* tag;  // a tag it must also meet, or ""
};

void registerPassageTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Registry::instance().add<PassageRunner>("PassageRunner");
  eng::Registry::instance().add<TriggerNotes>("TriggerNotes");
}

// The stand-in runner at (x, 0.1, -10), sized like the game's: standing (3.5 tall) or rolled (1.4).
PassageRunner* addRunner(testing_support::TestWorld& world, float x, bool rolling) {
  registerPassageTypes();
  const float height = rolling ? 1.4f : 3.5f, centre = rolling ? 0.74f : 1.75f;
  eng::GameObject* player = world.engine().createObject("Player");
  player->transform().setPosition({x, 0.1f, -10.f});
  auto* mover = player->addComponent<eng::CharacterMover>();
  mover->setHeight(height);
  mover->setRadius(0.7f);
  mover->setSkinWidth(0.05f);
  mover->setStepOffset(0.7f);
  mover->setSlopeLimit(50.f);
  mover->setCenter({0, centre, 0.04f});
  auto* runner = player->addComponent<PassageRunner>();
  eng::GameObject* model = world.engine().createObject("playerController", player);
  auto* capsule = model->addComponent<eng::CapsuleCollider>();
  capsule->setTrigger(true);
  capsule->setRadius(0.79f);
  capsule->setHeight(height);
  capsule->setCenter({0, centre, 0.04f});
  model->addComponent<TriggerNotes>()->runner = runner;
  return runner;
}

std::string names(const std::set<std::string>& s) {
  std::string out;
  for (const std::string& n : s) out += n + " ";
  return out;
}

void PrintTo(const Passage& p, std::ostream* os) { *os << p.label; }

class RunnerPassage : public ::testing::TestWithParam<Passage> {};

TEST_P(RunnerPassage, MovesMatchTheColliders) {
  const Passage& p = GetParam();
  testing_support::TestWorld world("passage");
  ASSERT_TRUE(world.loadSceneText(std::string(R"({"scene": "Passage", "objects": [
      {"name": "Ground", "tag": "ground", "components": [
          {"type": "BoxCollider", "center": [0, -0.5, 100], "size": [18, 1, 220]}]},
      {"template": ")") + p.templ +
                                  R"(", "name": "thing", "position": [0, 0, 20]}]})"));
  PassageRunner* runner = addRunner(world, p.laneX, p.rolling);
  world.run(2.0);
  const float z = runner->transform().position().z;
  const std::string touched = names(runner->obstacles);
  if (*p.hit) {
    EXPECT_TRUE(runner->obstacles.count(p.hit)) << p.label << ": touched [" << touched << "]";
    EXPECT_LT(z, p.endZ) << p.label << ": the solid collider should have stopped the runner";
  } else {
    EXPECT_TRUE(runner->obstacles.empty()) << p.label << ": touched [" << touched << "]";
    EXPECT_GT(z, p.endZ) << p.label << ": stopped at z " << z;
  }
  if (*p.tag) {
    EXPECT_TRUE(runner->tags.count(p.tag)) << p.label << " never met a " << p.tag;
  }
}

const Passage kPassages[] = {
    {"hurdle blocks a runner who does not jump", "objects/barrier_down", 0.f, false, 20.5f,
     "barrier_down", ""},
    {"hurdle leaves the next lane free", "objects/barrier_down", 6.f, false, 60.f, "", ""},
    {"bar stops a standing runner", "objects/barrier_up", 0.f, false, 20.5f, "barrier_up", ""},
    {"bar lets a rolling runner through", "objects/barrier_up", 0.f, true, 60.f, "", ""},
    {"wall stops even a rolling runner", "objects/barrier_updown", 0.f, true, 20.5f,
     "barrier_updown", ""},
    {"centre tunnel is open in the centre", "objects/tunnel_center", 0.f, false, 62.f, "",
     "duckPlace"},
    {"centre tunnel is walled on the left", "objects/tunnel_center", -6.f, false, 20.5f,
     "tunnel_wall_l", ""},
    {"left tunnel is open on the left", "objects/tunnel_left", -6.f, false, 62.f, "", "duckPlace"},
    {"two-path tunnel is walled in the centre", "objects/tunnel_two_path", 0.f, false, 20.5f,
     "tunnel_wall_c", ""},
    {"bale blocks its lane", "objects/bale_yellow_1", 0.f, true, 20.5f, "bale", ""},
    {"enemy blocks its lane", "objects/enemy_croco", 0.f, false, 20.5f, "obstacle", ""},
};
INSTANTIATE_TEST_SUITE_P(Content, RunnerPassage, ::testing::ValuesIn(kPassages));

// Up the ramp and along a five-bale row placed right behind it, touching no obstacle.
TEST(RunnerPassageRamp, RampCarriesTheRunnerOverTheBales) {
  testing_support::TestWorld world("passage_ramp");
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "Ramp", "objects": [
      {"name": "Ground", "tag": "ground", "components": [
          {"type": "BoxCollider", "center": [0, -0.5, 100], "size": [18, 1, 220]}]},
      {"template": "objects/ramp", "name": "ramp", "position": [0, 0, 20]},
      {"template": "objects/bale_gray_5", "name": "bales", "position": [0, 0, 44]}]})"));
  PassageRunner* runner = addRunner(world, 0.f, false);
  world.run(2.5);
  EXPECT_TRUE(runner->obstacles.empty()) << "touched [" << names(runner->obstacles) << "]";
  EXPECT_GT(runner->highest, 5.5f);
  EXPECT_GT(runner->transform().position().z,
            44.f + 41.f);  // past the far end of the bales  // past the far end of the bales
}

}  // namespace
}  // namespace content_test
