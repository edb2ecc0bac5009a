// The models that move: the three runners on the shop's rig with the node paths the game looks
// up and looks of their own, the enemies on the same rig (a beaten one ends on the ground), and
// the four-legged animals whose legs gallop. Every state the game plays moves the real model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/content/ContentLibrary.h"
#include "tests/support/TestWorld.h"

namespace content_test {
namespace {

using G = TrackObject::ObjectGroup;

// Paths are relative to the model's own root. The position in this array is also the index into a
// Pose, so two poses can be compared only if they were taken with the same array.
const char* const kTwoLegged[] = {"Root",
                                  "Root/Hips",
                                  "Root/Hips/Spine",
                                  "Root/Hips/Spine/Head",
                                  "Root/Hips/Spine/ArmL",
                                  "Root/Hips/Spine/ArmL/ForearmL",
                                  "Root/Hips/Spine/ArmR",
                                  "Root/Hips/Spine/ArmR/ForearmR",
                                  "Root/Hips/LegL",
                                  "Root/Hips/LegL/ShinL",
                                  "Root/Hips/LegR",
                                  "Root/Hips/LegR/ShinR"};
// The gallop test picks its bones by finding "/Leg" and "/Shin" in these paths, so renaming a bone
// changes what that test measures.
const char* const kFourLegged[] = {"Root",
                                   "Root/Body",
                                   "Root/Body/Neck",
                                   "Root/Body/Neck/Head",
                                   "Root/Body/LegFL",
                                   "Root/Body/LegFL/ShinFL",
                                   "Root/Body/LegFR",
                                   "Root/Body/LegFR/ShinFR",
                                   "Root/Body/LegBL",
                                   "Root/Body/LegBL/ShinBL",
                                   "Root/Body/LegBR",
                                   "Root/Body/LegBR/ShinBR",
                                   "Root/Body/Tail"};

// Two parallel lists with one entry per bone. The values are local to the parent, so a turning hip
// does not make the bones below it count as moving.
struct Pose {
  std::vector<glm::quat> rotations;
  std::vector<glm::vec3> positions;
};

template <size_t N>
Pose poseOf(eng::GameObject* model, const char* const (&bones)[N]) {
  Pose p;
  for (const char* b : bones) {
    // A bone that is not found gets the identity rotation and a zero position. It then adds
    // nothing to a difference between two poses, and its absence is left to the callers' own path
    // checks.
    eng::GameObject* g = model->findChild(b);
    p.rotations.push_back(g ? g->transform().localRotation() : glm::quat(1, 0, 0, 0));
    p.positions.push_back(g ? g->transform().localPosition() : glm::vec3(0));
  }
  return p;
}

// The largest turn, in degrees, of any bone between two poses (positions count as 1° per 0.02).
float difference(const Pose& a, const Pose& b) {
  float most = 0.f;
  for (size_t i = 0; i < a.rotations.size(); ++i) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from handing acos a value it answers with NaN. A dot product of about 0.99905
    // is the cosine of 2.5°, which gives a turn of 5°.
    const float d = std::min(1.f, std::abs(glm::dot(a.rotations[i], b.rotations[i])));
    most = std::max(most, glm::degrees(2.f * std::acos(d)));
    // A shift of 0.1 units counts as 5°, so a state that mainly moves the body can also reach the
    // limit in everyStateMoves.
    most = std::max(most, glm::length(a.positions[i] - b.positions[i]) / 0.02f);
  }
  return most;
}

// World-space extent of every shown mesh below `o`.
void extent(eng::GameObject* o, glm::vec3& lo, glm::vec3& hi) {
  // An inactive object ends the walk for its whole subtree, which keeps hidden parts such as an
  // unarmed shield out of the measurement. The box only grows, so callers must start with lo very
  // high and hi very low.
  if (!o->activeSelf()) return;
  if (eng::MeshRenderer* r = o->getComponent<eng::MeshRenderer>())
    if (const eng::Mesh* m = r->mesh()) {
      glm::mat4 world = r->transform().localToWorld();
      // Moves the matrix's origin by the renderer's offset, taken in the object's own axes, so the
      // offset is rotated and scaled along with the mesh.
      world[3] = world * glm::vec4(r->offset, 1.f);
      // Every vertex is transformed, not just the corners of a box, so the extent stays tight when
      // a part is rotated.
      for (const glm::vec3& p : m->positions) {
        const glm::vec3 w = glm::vec3(world * glm::vec4(p, 1.f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
  for (eng::Transform* c : o->transform().children()) extent(c->gameObject(), lo, hi);
}

class AnimatedModels : public ::testing::Test {
 protected:
  // A live copy of a template at the origin, facing +z.
  eng::GameObject* make(const std::string& name) {
    eng::GameObject* t = world.scenes().templates().tryGet(name, nullptr);
    // A fatal assertion needs a function returning void, so the failure is recorded here, null is
    // returned and the tests assert on the result.
    EXPECT_NE(t, nullptr) << name;
    if (!t) return nullptr;
    // Tests animate this copy and leave the stored template as it was loaded. The quaternion takes
    // w first, so 1, 0, 0, 0 is no rotation.
    return world.engine().instantiate(*t, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  }
  // Plays every state of the model's animator from its rest pose and checks the pose moves.
  template <size_t N>
  void everyStateMoves(eng::GameObject* model, eng::Animator* a, const char* const (&bones)[N]) {
    // A fatal failure leaves only this helper; the calling test carries on.
    ASSERT_NE(a, nullptr);
    a->setEnabled(true);
    for (const eng::AnimatorState& s : a->controller->states) {
      SCOPED_TRACE(s.name);
      // Without the reset, the pose left by the previous state would be taken as the rest pose and
      // the result would depend on the order of the states.
      a->rebind();
      const Pose rest = poseOf(model, bones);
      a->Play(s.name);
      // Sampling part way through catches a cycle that ends in the pose it began with. A clip of
      // 0.8 s is read after 0.28 s.
      world.run(s.clip->length * 0.35);
      EXPECT_GT(difference(rest, poseOf(model, bones)), 5.f) << "the model hardly moves";
    }
  }
  testing_support::TestWorld world{"animated_models"};
};

TEST_F(AnimatedModels, RunnersCarryTheRigAndTheNodesTheGameLooksUp) {
  struct Runner {
    const char* name;
    // Starts inside out, as extent requires, so the first vertex sets both corners.
    glm::vec3 lo{1e9f}, hi{-1e9f};
  };
  Runner runners[] = {{"Zed"}, {"Tovo"}, {"Ferno"}};
  for (Runner& r : runners) {
    SCOPED_TRACE(r.name);
    // One name serves two lookups: in lower case it is the template, "characters/zed", and
    // unchanged it is a node in the path "Root/Zed/SP".
    std::string lower = r.name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    eng::GameObject* m = make("characters/" + lower);
    ASSERT_NE(m, nullptr);
    for (const char* b : kTwoLegged) EXPECT_NE(m->findChild(b), nullptr) << b;
    EXPECT_NE(m->findChild(std::string("Root/") + r.name + "/SP"), nullptr) << "the magnet's node";
    eng::GameObject* shield = m->findChild("Root/spiral2");
    ASSERT_NE(shield, nullptr);
    EXPECT_FALSE(shield->activeSelf()) << "the shield shows only when armed";
    EXPECT_NE(m->findChild("mixamorig:Hips/mixamorig:Spine/Car/spiral2"), nullptr);
    everyStateMoves(m, m->getComponent<eng::Animator>(), kTwoLegged);
    // Returns to the rest pose before measuring; otherwise the last state played would decide the
    // height and breadth.
    m->getComponent<eng::Animator>()->rebind();
    extent(m, r.lo, r.hi);
    EXPECT_NEAR(r.lo.y, 0.f, 0.1f) << "stands on the ground";
    EXPECT_GT(r.hi.y, 3.6f);
    EXPECT_LT(r.hi.y, 5.f) << "fits under the passages a standing runner takes";
  }
  // Silhouettes of their own: each pair differs by a fifth of a unit in height or breadth.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      // Compares sizes, not positions, for the three pairs. Depth along z is not considered, so
      // two runners differing only there would fail.
      const glm::vec3 a = runners[i].hi - runners[i].lo, b = runners[j].hi - runners[j].lo;
      EXPECT_GT(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), 0.2f)
          << runners[i].name << " and " << runners[j].name;
    }
}

TEST_F(AnimatedModels, EnemiesMoveInEveryStateAndABeatenOneEndsOnTheGround) {
  const std::vector<std::string> enemies = ContentLibrary::get().members(G::CharacterObstacles);
  // The exact count makes adding or removing an enemy fail here, and it also stops an empty group
  // from passing without a single check.
  ASSERT_EQ(enemies.size(), 4u);
  for (const std::string& name : enemies) {
    SCOPED_TRACE(name);
    eng::GameObject* e = make(name);
    ASSERT_NE(e, nullptr);
    eng::GameObject* model = e->findChild("obstacle");
    ASSERT_NE(model, nullptr);
    for (const char* b : kTwoLegged) EXPECT_NE(model->findChild(b), nullptr) << b;
    eng::Animator* a = model->getComponent<eng::Animator>();
    everyStateMoves(model, a, kTwoLegged);

    eng::GameObject* head = model->findChild("Root/Hips/Spine/Head");
    a->rebind();
    // One step lets the animator act on the reset before the head is measured.
    world.step();
    const float standing = head->transform().position().y;
    EXPECT_GT(standing, 4.f);
    EXPECT_GT(head->transform().position().z, -1.f) << "faces the runner, who comes from -z";
    a->crossFade("hit", 0.1f);
    // Runs far beyond the 0.1 s blend, so the head is measured in the "hit" state itself and not
    // in a mix with the previous one. It must drop from above 4 to below 1.8.
    world.run(1.5);
    EXPECT_LT(head->transform().position().y, 1.8f) << "knocked down";
    EXPECT_GT(head->transform().position().z, 1.5f) << "thrown backwards, away from the kick";
  }
}

TEST_F(AnimatedModels, AnimalsGallopOnFourLegs) {
  const std::vector<std::string> animals = ContentLibrary::get().members(G::MovingObstaclesSingle);
  ASSERT_EQ(animals.size(), 8u);
  for (const std::string& name : animals) {
    SCOPED_TRACE(name);
    eng::GameObject* o = make(name);
    ASSERT_NE(o, nullptr);
    eng::GameObject* figure = o->findChild("movingMesh/obstacle");
    ASSERT_NE(figure, nullptr);
    for (const char* b : kFourLegged) EXPECT_NE(figure->findChild(b), nullptr) << b;
    eng::Animator* a = figure->getComponent<eng::Animator>();
    everyStateMoves(figure, a, kFourLegged);

    a->rebind();
    a->Play("Run");
    // The two samples are taken about 0.1 s and 0.3 s into the run, which gives the 0.2 s gap
    // named in the failure message.
    world.run(0.1);
    const Pose early = poseOf(figure, kFourLegged);
    world.run(0.2);
    const Pose later = poseOf(figure, kFourLegged);
    for (size_t i = 0; i < std::size(kFourLegged); ++i) {
      const std::string bone = kFourLegged[i];
      // Keeps the four upper legs: "Root/Body/LegFL" passes, while "Root/Body/LegFL/ShinFL"
      // contains both words and is skipped. Each leg is judged alone, because the largest turn
      // returned by difference would let one moving leg hide three stiff ones.
      if (bone.find("/Leg") == std::string::npos || bone.find("/Shin") != std::string::npos)
        continue;
      const float d = std::min(1.f, std::abs(glm::dot(early.rotations[i], later.rotations[i])));
      EXPECT_GT(glm::degrees(2.f * std::acos(d)), 10.f) << bone << " stays put over 0.2 s";
    }
    // These are world positions, so the smaller z of the head means the animal points towards -z.
    const float head = figure->findChild("Root/Body/Neck/Head")->transform().position().z;
    const float tail = figure->findChild("Root/Body/Tail")->transform().position().z;
    EXPECT_LT(head, tail) << "runs head first towards the runner";
  }
}

}  // namespace
}  // namespace content_test
