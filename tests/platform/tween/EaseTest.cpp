// Easing curves: end points and the value half way.
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace {

struct EaseCase {
  eng::Ease ease;
  // The value at progress 0.5 may lie outside 0 to 1: the back curves dip to about -0.088 and rise
  // to about 1.088.
  float half;
};

TEST(Ease, EndPointsAndMidpoints) {
  const EaseCase cases[] = {
      {eng::Ease::Linear, 0.5f},         {eng::Ease::InQuad, 0.25f},
      {eng::Ease::OutQuad, 0.75f},       {eng::Ease::InOutQuad, 0.5f},
      {eng::Ease::InCubic, 0.125f},      {eng::Ease::OutCubic, 0.875f},
      {eng::Ease::InOutCubic, 0.5f},     {eng::Ease::InSine, 0.29289322f},
      {eng::Ease::OutSine, 0.70710678f}, {eng::Ease::InOutSine, 0.5f},
      {eng::Ease::InExpo, 0.03125f},     {eng::Ease::OutExpo, 0.96875f},
      {eng::Ease::InOutExpo, 0.5f},      {eng::Ease::InBack, -0.0876975f},
      {eng::Ease::OutBack, 1.0876975f},  {eng::Ease::InOutBack, 0.5f},
      {eng::Ease::OutBounce, 0.765625f}, {eng::Ease::OutElastic, 1.015625f},
  };
  // The row count must equal the number of listed curves, so a curve added without a row stops the
  // test here. A repeated row would still count.
  ASSERT_EQ(std::size(cases), eng::EnumNames<eng::Ease>::list().size()) << "a curve has no case";
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // EXPECT_FLOAT_EQ leaves no room for a residue at the ends. InExpo gives 2^-5 = 0.03125 half
    // way, but the bare power 2^-10 at 0 would fail.
    EXPECT_FLOAT_EQ(eng::applyEase(c.ease, 0.f), 0.f);
    EXPECT_FLOAT_EQ(eng::applyEase(c.ease, 1.f), 1.f);
    EXPECT_NEAR(eng::applyEase(c.ease, 0.5f), c.half, 1e-5f);
    // Progress outside [0, 1] is clamped rather than extrapolated.
    EXPECT_FLOAT_EQ(eng::applyEase(c.ease, 1.5f), 1.f);
    EXPECT_FLOAT_EQ(eng::applyEase(c.ease, -0.5f), 0.f);
  }
}

}  // namespace
