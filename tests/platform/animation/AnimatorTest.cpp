// The animator on a bone tree: sampling from the start, speed, loops, cross-fades,
// rebind, a disabled animator's frozen pose, the clip list, and what it skips or reports.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "tests/platform/animation/HumanoidRig.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// A parse failure is recorded as a test failure with the parser's message, but the null pointer is
// still returned and the test carries on.
std::shared_ptr<const eng::AnimationClip> clip(const std::string& name, const std::string& json) {
  std::string error;
  auto c = eng::AnimationClip::fromJson(eng::Json::parse(json), "test", name, error);
  EXPECT_TRUE(c) << error;
  return c;
}

// Degrees between two orientations.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negation are the same rotation, hence the absolute value. Rounding can
  // push the dot product just over 1, where acos gives NaN, hence the cap. A dot of 0.9659 is cos
  // 15, so the answer is 30 degrees.
  float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(d));
}

// Each test gets a new world, model and animator. The raw pointers refer to objects created
// through `world`, and nothing here deletes them. The clips and `armRest` are member initialisers,
// so they are ready before SetUp uses them.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = animation_test::buildHumanoid(world.engine(), "Model");
    arm = model->findChild("Root/Hips/Spine/ArmL");
    // The tilt is set before the animator is added, and the tests count it as part of the rest
    // pose.
    arm->transform().setLocalRotation(armRest);
    animator = model->addComponent<eng::Animator>();
  }
  // A controller over these clips, one state per clip, named after it.
  void use(std::vector<std::shared_ptr<const eng::AnimationClip>> clips, float stateSpeed = 1.f) {
    // The order of the clips matters: the tests expect the first one to be the default state.
    // `stateSpeed` reaches only the state called "swing"; the others run at 1.
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "test";
    for (auto& k : clips)
      c->states.push_back({k->name, k, k->name == "swing" ? stateSpeed : 1.f, k->loop});
    animator->setController(c);
  }
  // The arm's pitch on top of its rest rotation.
  float armPitch() {
    // Clip rotations are expected on top of the rest rotation, so that is taken off first. What
    // remains is read as a turn about X: for 90 degrees x and w are both 0.7071, atan2 gives 45,
    // and doubling gives 90. The result means nothing for turns about other axes.
    glm::quat local = glm::inverse(armRest) * arm->transform().localRotation();
    return glm::degrees(2.f * std::atan2(local.x, local.w));
  }
  // Position keys are offsets from the rest position, so this zero key keeps the hips at 1.6.
  std::shared_ptr<const eng::AnimationClip> idle = clip("idle", R"({"length": 1, "loop": true,
      "bones": [{"path": "Root/Hips", "position": [[0, [0, 0, 0]]]}]})");
  std::shared_ptr<const eng::AnimationClip> swing = clip("swing", R"({"length": 1,
      "bones": [{"path": "Root/Hips/Spine/ArmL", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}]})");
  std::shared_ptr<const eng::AnimationClip> loopSwing =
      clip("loopSwing", R"({"length": 1, "loop": true,
      "bones": [{"path": "Root/Hips/Spine/ArmL", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}]})");
  std::shared_ptr<const eng::AnimationClip> down = clip("down", R"({"length": 1,
      "bones": [{"path": "Root/Hips/Spine/ArmL", "rotation": [[0, [0, 0, 0]]]}]})");
  // With single keys the pose is constant, so a measured angle during a fade shows the blend
  // weight alone. The humanoid rig has no Tail, which makes that track the missing bone.
  std::shared_ptr<const eng::AnimationClip> up = clip("up", R"({"length": 2,
      "bones": [{"path": "Root/Hips/Spine/ArmL", "rotation": [[0, [90, 0, 0]]]},
                {"path": "Root/Hips/Spine/Head", "rotation": [[0, [0, 30, 0]]]},
                {"path": "Root/Hips/Tail", "rotation": [[0, [0, 30, 0]]]},
                {"path": "Root/Hips", "position": [[0, [0, 1, 0]]]}]})");
  TestWorld world{"animator"};
  eng::GameObject* model = nullptr;
  eng::GameObject* arm = nullptr;
  eng::Animator* animator = nullptr;
  const glm::quat armRest = eng::eulerDegrees({0, 0, -10});  // the arm held a little out
};

// The expected pitch is frames / 60 * animatorSpeed * stateSpeed * 90, as "swing" turns 90 degrees
// in one second.
struct SpeedCase {
  float animatorSpeed;
  float stateSpeed;
  int frames;
  float pitch;
};

TEST_F(AnimatorTest, PlayStartsAtTheBeginningAndAdvancesAtTheCombinedSpeed) {
  // The last case has a speed that is not a round number: 38 frames at 40/38 make 40/60 of a
  // second, which is 60 degrees.
  const SpeedCase cases[] = {{1.f, 1.f, 30, 45.f},
                             {2.f, 1.f, 15, 45.f},
                             {1.f, 0.5f, 60, 45.f},
                             {40.f / 38.f, 1.f, 38, 60.f}};
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.animatorSpeed * c.stateSpeed);
    use({idle, swing}, c.stateSpeed);
    animator->setSpeed(c.animatorSpeed);
    // Time passes in "idle" first, so a Play that kept the elapsed time would not show pitch 0
    // below.
    world.step(3);
    animator->Play("swing");
    world.step(1);  // the first pose is the clip's start
    EXPECT_NEAR(armPitch(), 0.f, 1e-3f);
    world.step(c.frames);
    EXPECT_NEAR(armPitch(), c.pitch, 0.05f);
    EXPECT_EQ(animator->currentState(), "swing");
  }
}

TEST_F(AnimatorTest, AFinishedClipHoldsItsLastPoseAndALoopWraps) {
  use({idle, swing, loopSwing});
  animator->Play("swing");
  // One frame shows the start and 90 more make 1.5 seconds. The pose stops at the last key while
  // normalizedTime runs on past 1.
  world.step(1 + 90);
  EXPECT_NEAR(armPitch(), 90.f, 1e-2f);
  EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-4f);
  // The third argument is a start point in clip lengths, so the first pose is already at 45
  // degrees.
  animator->play("loopSwing", 0, 0.5f);
  world.step(1);
  EXPECT_NEAR(armPitch(), 45.f, 1e-2f);
  // These 45 frames add 0.75 to the 0.5. Only the sampled pose wraps, to 0.25 * 90 = 22.5;
  // normalizedTime keeps the full 1.25.
  world.step(45);  // 1.25 lengths in: a quarter of the way round again
  EXPECT_NEAR(armPitch(), 22.5f, 1e-2f);
  EXPECT_NEAR(animator->normalizedTime(), 1.25f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeIsHalfWayAtHalfTheTransition) {
  use({idle, down, up});
  eng::GameObject* head = model->findChild("Root/Hips/Spine/Head");
  animator->Play("down");
  world.step(5);
  animator->crossFade("up", 0.5f);  // half of "down"'s one-second length
  // The fade lasts 30 frames, and the first frame after the request still has weight 0. The two
  // steps of 15 below therefore land exactly on half and on the end.
  world.step(1);
  EXPECT_NEAR(armPitch(), 0.f, 1e-3f);
  EXPECT_TRUE(animator->isInTransition());
  world.step(15);
  EXPECT_NEAR(armPitch(), 45.f, 0.05f);
  // A bone only the new state moves blends from its rest pose.
  EXPECT_NEAR(degreesBetween(head->transform().localRotation(), glm::quat(1, 0, 0, 0)), 15.f,
              0.05f);
  // "down" has no hips track, so the height blends from the rest value: 1.6 plus half of the lift
  // of 1.
  EXPECT_NEAR(model->findChild("Root/Hips")->transform().localPosition().y, 2.1f, 1e-3f);
  world.step(15);
  EXPECT_NEAR(armPitch(), 90.f, 1e-3f);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_EQ(animator->currentState(), "up");
  EXPECT_NEAR(model->findChild("Root/Hips")->transform().localPosition().y, 2.6f, 1e-4f);
}

TEST_F(AnimatorTest, RebindRestoresTheInitialPoseAndTheDefaultState) {
  use({idle, up});
  eng::GameObject* hips = model->findChild("Root/Hips");
  animator->Play("up");
  world.step(2);
  EXPECT_NEAR(hips->transform().localPosition().y, 2.6f, 1e-4f);
  // The pose, state and time are checked before any step, so rebind has to put them back at once
  // and not on the next frame.
  animator->rebind();
  EXPECT_NEAR(hips->transform().localPosition().y, 1.6f, 1e-4f);
  EXPECT_NEAR(degreesBetween(arm->transform().localRotation(), armRest), 0.f, 1e-3f);
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.f);
  world.step(2);
  EXPECT_NEAR(hips->transform().localPosition().y, 1.6f, 1e-4f);  // idle holds the rest height
}

TEST_F(AnimatorTest, ACopyOfAPosedModelPlaysOnTheRestPose) {
  use({idle, up});
  animator->Play("up");
  world.step(2);  // arm raised 90 degrees, hips lifted
  // The copy is taken while the source is posed. If the posed values became its rest pose, "up"
  // would lift the hips from 2.6 to 3.6.
  eng::GameObject* copy =
      world.engine().instantiate(*model, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  eng::GameObject* copyArm = copy->findChild("Root/Hips/Spine/ArmL");
  eng::GameObject* copyHips = copy->findChild("Root/Hips");
  EXPECT_NEAR(degreesBetween(copyArm->transform().localRotation(), armRest), 0.f, 1e-3f)
      << "the copy starts from the source's rest pose";
  EXPECT_NEAR(copyHips->transform().localPosition().y, 1.6f, 1e-4f);
  // No controller is set on the copy; it plays "up" with the one that came along from the source.
  auto* a = copy->getComponent<eng::Animator>();
  a->Play("up");
  world.step(2);
  EXPECT_NEAR(copyHips->transform().localPosition().y, 2.6f, 1e-4f) << "not 3.6: a lift on a lift";
  a->rebind();
  EXPECT_NEAR(degreesBetween(copyArm->transform().localRotation(), armRest), 0.f, 1e-3f);
  EXPECT_NEAR(model->findChild("Root/Hips")->transform().localPosition().y, 2.6f, 1e-4f)
      << "the source keeps its pose";
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsItsPoseAndGoesOnWhenEnabled) {
  use({idle, swing});
  animator->Play("swing");
  world.step(31);
  EXPECT_NEAR(armPitch(), 45.f, 0.05f);
  animator->setEnabled(false);
  // Had time gone on while disabled, the clip would have finished and the last check would read
  // 90. Instead 30 + 15 frames of play give 0.75 * 90 = 67.5.
  world.step(30);
  EXPECT_NEAR(armPitch(), 45.f, 0.05f);
  animator->setEnabled(true);
  world.step(15);
  EXPECT_NEAR(armPitch(), 67.5f, 0.05f);
}

TEST_F(AnimatorTest, ListsItsClipsAndStates) {
  use({idle, swing, up});
  // Clips are listed in the order of the controller's states.
  const auto& clips = animator->clips();
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[0].name, "idle");
  EXPECT_EQ(clips[2].name, "up");
  EXPECT_FLOAT_EQ(clips[2].length, 2.f);
  EXPECT_TRUE(animator->hasState("swing"));
  EXPECT_FALSE(animator->hasState("Swing"));  // names are exact
}

TEST_F(AnimatorTest, MissingBonesAreSkippedAndBadRequestsReported) {
  use({idle, up});
  animator->Play("up");
  world.step(2);
  EXPECT_NEAR(armPitch(), 90.f, 1e-3f);  // the other bones still move
  // A track without a matching bone is skipped silently.
  EXPECT_FALSE(world.log().contains("Tail"));
  animator->Play("fly");
  EXPECT_TRUE(world.log().contains("no state \"fly\" in controller \"test\" on 'Model'"));
  // "idle" is a valid state, so only the layer can be the reason for refusal. Both bad requests
  // leave "up" as the current state.
  animator->play("idle", 1, 0.f);
  EXPECT_TRUE(world.log().contains("layer 1 does not exist"));
  EXPECT_EQ(animator->currentState(), "up");
}

// Every request must be harmless before a controller is set, and stepping must leave the arm at
// rest.
TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
  animator->Play("run");
  animator->crossFade("run", 0.1f);
  animator->rebind();
  world.step(3);
  EXPECT_EQ(animator->currentState(), "");
  EXPECT_TRUE(animator->clips().empty());
  EXPECT_NEAR(degreesBetween(arm->transform().localRotation(), armRest), 0.f, 1e-3f);
}

}  // namespace
