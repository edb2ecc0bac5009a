// The spin of coins: a constant turn about the object's own axes per physics step.
#include <gtest/gtest.h>

#include "presentation/Rotator.h"
#include "tests/pickups/PickupsFixture.h"
#include "tests/support/TestWorld.h"

// Each case builds a fresh world and checks the turn after one simulated second, so the rates are
// degrees per second. The object starts turned 90 degrees about X, so its own Y axis no longer
// matches the world's, and a turn about the wrong set of axes fails the 90-degree Y case.
TEST(Rotator, TurnsAboutItsOwnAxesAtItsRatesAndNotAtAllWithoutRates) {
  struct Case {
    glm::vec3 rates;
    glm::vec3 turnInOneSecond;  // Euler degrees about the object's own axes
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 0}},
                        {{0, 90, 0}, {0, 90, 0}},
                        {{45, 0, 0}, {45, 0, 0}},
                        {{0, 0, -30}, {0, 0, -30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rates.x << " " << c.rates.y << " " << c.rates.z);
    testing_support::TestWorld world("rotator");
    ASSERT_TRUE(
        world.loadSceneText(R"({"scene": "T", "objects": [{"name": "Spin", "rotation": [90, 0, 0],
        "components": [{"type": "Rotator"}]}]})"));
    eng::GameObject* g = world.find("Spin");
    Rotator* r = g->getComponent<Rotator>();
    r->Rotate_X = c.rates.x;
    r->Rotate_Y = c.rates.y;
    r->Rotate_Z = c.rates.z;
    const glm::quat start = g->transform().localRotation();
    const int steps0 = world.engine().timeState().fixedStepCount;
    // The frames are half a fixed step long, so the count cannot jump past 50, and 50 steps of
    // 0.02 s make the one second.
    while (world.engine().timeState().fixedStepCount - steps0 < 50)
      world.step(1, 0.01);  // 1 s of 0.02 s steps
    // Multiplying the turn on the right of the start rotation applies it about the object's own
    // axes.
    const glm::quat expected = start * eng::eulerDegrees(c.turnInOneSecond);
    EXPECT_LT(pickups_fixture::angleBetween(g->transform().localRotation(), expected), 0.01f);
  }
}

// The scene gives no rotation, so the object starts at the identity, and the exact comparison
// holds only if nothing turns it.
TEST(Rotator, ADisabledRotatorStandsStill) {
  testing_support::TestWorld world("rotator-off");
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "T", "objects": [{"name": "Spin",
      "components": [{"type": "Rotator", "enabled": false, "Rotate_Y": 180}]}]})"));
  world.step(30);
  EXPECT_EQ(world.find("Spin")->transform().localRotation(), glm::quat(1, 0, 0, 0));
}
