// Tween components on scene objects: forward, reverse, reset, styles, delay, easing,
// unscaled time, the finish event list, and what each kind drives.
#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenAlpha.h"
#include "platform/tween/TweenFOV.h"
#include "platform/tween/TweenPosition.h"
#include "platform/tween/TweenScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/tween/TweenProbe.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Tweens with "enabled" false stand still until a test plays them, while Pulse and Spin run from
// the first step. Label and Glow are children of Fader, so the tween on Fader has something below
// it to reach.
const char* kScene = R"({
  "scene": "Tweens",
  "objects": [
    { "name": "Panel", "components": [
        { "type": "TweenProbe" },
        { "type": "TweenPosition", "enabled": false, "from": [0, 0, 0], "to": [10, 0, 0],
          "duration": 1, "onFinished": [ { "target": "/Panel", "call": "finished" } ] } ] },
    { "name": "Pulse", "components": [
        { "type": "TweenScale", "from": [1, 1, 1], "to": [2, 2, 2], "duration": 1,
          "style": "PingPong" } ] },
    { "name": "Spin", "components": [
        { "type": "TweenScale", "from": [1, 1, 1], "to": [2, 2, 2], "duration": 1, "style": "Loop" } ] },
    { "name": "Main Camera", "components": [
        { "type": "Camera", "fieldOfView": 60 },
        { "type": "TweenFOV", "enabled": false, "from": 60, "to": 75, "duration": 0.5,
          "easing": "OutQuad" } ] },
    { "name": "Hand", "components": [
        { "type": "TweenPosition", "enabled": false, "from": [0, 120, 0], "to": [0, -120, 0],
          "duration": 1, "ignoreTimeScale": true } ] },
    { "name": "Board", "components": [
        { "type": "TweenPosition", "enabled": false, "from": [0, 0, 0], "to": [0, 100, 0],
          "duration": 1, "delay": 0.5 } ] },
    { "name": "Fader", "components": [
        { "type": "Image", "color": [1, 0, 0, 1] },
        { "type": "TweenAlpha", "enabled": false, "from": 1, "to": 0, "duration": 1 } ],
      "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "hi" } ] },
                    { "name": "Glow", "components": [ { "type": "MeshRenderer", "color": "#FFAA00" } ] } ] }
  ]
})";

class TweenComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene names TweenProbe by its type string, so the type has to be registered before the
    // text is loaded. A failed load is fatal here, and gtest then skips the test body.
    TweenProbe::registerOnce();
    ASSERT_TRUE(world.loadSceneText(kScene));
  }
  template <class T>
  T* on(const char* path) {
    // The path must name an object of kScene, because the result of the lookup is dereferenced at
    // once.
    return world.find(path)->getComponent<T>();
  }
  float x(const char* path) { return world.find(path)->transform().localPosition().x; }
  TestWorld world{"tween-components"};
};

// A step is 1/60 s, so 30 steps are half of the one-second duration and x is 5 of 10. The last 30
// steps show that a finished tween neither moves the object nor runs its event list again.
TEST_F(TweenComponentTest, ForwardReachesTheEndDisablesItselfAndRunsOnFinished) {
  auto* t = on<eng::TweenPosition>("Panel");
  auto* probe = on<TweenProbe>("Panel");
  t->PlayForward();
  world.step(30);
  EXPECT_NEAR(x("Panel"), 5.f, 1e-4f);
  EXPECT_TRUE(t->enabled());
  world.step(30);
  EXPECT_FLOAT_EQ(x("Panel"), 10.f);
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(probe->done, 1);
  world.step(30);
  EXPECT_FLOAT_EQ(x("Panel"), 10.f);
  EXPECT_EQ(probe->done, 1);
}

// Turning back keeps the progress made: 0.3 s forward gives x = 3, 0.2 s back gives 1, and the
// last 0.1 s reaches 0. The finish events run at the end of a reverse play as well.
TEST_F(TweenComponentTest, ReverseTurnsBackFromWhereItIsAndResetFollowsTheDirection) {
  auto* t = on<eng::TweenPosition>("Panel");
  auto* probe = on<TweenProbe>("Panel");
  t->PlayForward();
  world.step(18);  // 0.3 s: x = 3
  t->PlayReverse();
  world.step(12);  // back by 0.2 s
  EXPECT_NEAR(x("Panel"), 1.f, 1e-4f);
  world.step(6);
  EXPECT_FLOAT_EQ(x("Panel"), 0.f);
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(probe->done, 1);
  // After a reverse play the beginning is the far end.
  t->ResetToBeginning();
  EXPECT_FLOAT_EQ(x("Panel"), 10.f);
  // The reset left the tween at x = 10, the end of a forward play, so one step is enough to finish
  // it and the count goes to 2.
  t->PlayForward();
  world.step(1);
  EXPECT_FLOAT_EQ(x("Panel"), 10.f);  // already at the end of a forward play
  EXPECT_EQ(probe->done, 2);
  // The last play was forward, so the beginning is the "from" value again.
  t->ResetToBeginning();
  EXPECT_FLOAT_EQ(x("Panel"), 0.f);
}

TEST_F(TweenComponentTest, OperationsAreCallableByName) {
  eng::GameObject* panel = world.find("Panel");
  ASSERT_TRUE(eng::callOperation(panel, "PlayForward", eng::Arg{}));
  world.step(60);
  EXPECT_FLOAT_EQ(x("Panel"), 10.f);
  // Play with false runs in reverse: half a second back from 10 gives 5. That direction also
  // decides the reset below, which goes to 10 and not to 0.
  ASSERT_TRUE(eng::callOperation(panel, "Play", eng::Arg::ofBool(false)));
  world.step(30);
  EXPECT_NEAR(x("Panel"), 5.f, 1e-4f);
  ASSERT_TRUE(eng::callOperation(panel, "ResetToBeginning", eng::Arg{}));
  EXPECT_FLOAT_EQ(x("Panel"), 10.f);
}

TEST_F(TweenComponentTest, PingPongAndLoopStylesKeepPlaying) {
  // At 1.5 s both styles read 1.5: Pulse is half way back from 2, and Spin is half way through its
  // second pass.
  world.step(90);  // 1.5 s
  EXPECT_NEAR(world.find("Pulse")->transform().localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(world.find("Spin")->transform().localScale().x, 1.5f, 1e-4f);
  world.step(30);  // 2 s
  EXPECT_NEAR(world.find("Pulse")->transform().localScale().x, 1.f, 1e-4f);
  // At a whole second a looping tween jumps from 2 to 1, so rounding could show either end. A
  // quarter into the third pass the value is clearly 1 + 0.25.
  world.step(15);  // 2.25 s
  EXPECT_NEAR(world.find("Spin")->transform().localScale().x, 1.25f, 1e-4f);
  EXPECT_TRUE(on<eng::TweenScale>("Pulse")->enabled());
}

TEST_F(TweenComponentTest, FieldOfViewFollowsTheEasing) {
  on<eng::TweenFOV>("Main Camera")->PlayForward();
  // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and 60 + 0.75 * 15 = 71.25.
  world.step(15);  // half the time; OutQuad gives three quarters of the way
  EXPECT_NEAR(on<eng::Camera>("Main Camera")->fieldOfView, 71.25f, 1e-3f);
  world.step(15);
  EXPECT_FLOAT_EQ(on<eng::Camera>("Main Camera")->fieldOfView, 75.f);
}

TEST_F(TweenComponentTest, UnscaledTweensMoveWhileGameTimeStands) {
  // With the time scale at 0 only the tween that ignores it advances. Hand is then half way from
  // 120 to -120, which is 0, and Panel stays at its start.
  world.engine().timeState().timeScale = 0.f;
  on<eng::TweenPosition>("Hand")->PlayForward();
  on<eng::TweenPosition>("Panel")->PlayForward();
  world.step(30);
  EXPECT_NEAR(world.find("Hand")->transform().localPosition().y, 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(x("Panel"), 0.f);
}

TEST_F(TweenComponentTest, TheDelayCountsOnceAfterAReset) {
  auto* t = on<eng::TweenPosition>("Board");
  auto y = [&] { return world.find("Board")->transform().localPosition().y; };
  t->ResetToBeginning();
  t->PlayForward();
  // These 30 steps use up the 0.5 s delay exactly. The next 30 are half of the duration, so y is
  // 50.
  world.step(30);
  EXPECT_FLOAT_EQ(y(), 0.f);
  world.step(30);
  EXPECT_NEAR(y(), 50.f, 1e-3f);
  // Half a second in reverse brings y from 50 to 0. A second delay would leave it at 50.
  t->PlayReverse();  // no new delay: it turns back at once
  world.step(30);
  EXPECT_NEAR(y(), 0.f, 1e-3f);
}

// One tween drives the Image on its own object, the Text on one child and the mesh tint on
// another. Only the alpha is written, which is why red is still 1 half way through.
TEST_F(TweenComponentTest, AlphaFadesImagesTextsAndMeshesBelowIt) {
  on<eng::TweenAlpha>("Fader")->PlayForward();
  world.step(30);
  const eng::Color image = on<eng::Image>("Fader")->color;
  EXPECT_NEAR(image.a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(image.r, 1.f);  // the colour itself stays
  EXPECT_NEAR(world.find("Fader/Label")->getComponent<eng::Text>()->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(world.find("Fader/Glow")->getComponent<eng::MeshRenderer>()->tint.a, 0.5f, 1e-4f);
  world.step(30);
  EXPECT_FLOAT_EQ(on<eng::Image>("Fader")->color.a, 0.f);
}

}  // namespace
