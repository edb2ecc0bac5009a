// The random source's range conventions and the halves-to-even rounding.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/random/Random.h"

namespace {

TEST(RandomTest, IntegersComeFromAHalfOpenRangeAndFloatsFromAClosedOne) {
  // The fixed seed gives every run the same draws, so the check below that both 0 and 2 turned up
  // cannot pass one time and fail the next.
  eng::Random::seed(7);
  bool sawMin = false, sawMaxMinus1 = false;
  for (int i = 0; i < 2000; ++i) {
    int v = eng::Random::range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMin |= v == 0;
    sawMaxMinus1 |= v == 2;
    float f = eng::Random::range(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
    ASSERT_LT(glm::length(eng::Random::insideUnitSphere()), 1.f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinus1);
  // An empty range gives back its lower bound, and 1 to 2 holds only 1 because the upper bound is
  // left out.
  EXPECT_EQ(eng::Random::range(5, 5), 5);
  EXPECT_EQ(eng::Random::range(1, 2), 1);
}

TEST(RandomTest, ASeedRepeatsItsSequence) {
  eng::Random::seed(42);
  std::vector<int> a;
  for (int i = 0; i < 10; ++i) a.push_back(eng::Random::range(0, 1000));
  eng::Random::seed(42);
  // Draws are compared one by one, so the bounds and the number of calls must match the first
  // loop's.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(eng::Random::range(0, 1000), a[i]);
}

TEST(RandomTest, RoundingTakesHalvesToEven) {
  // Halves are exact in binary, so these are true ties: 6.5 goes down to 6 where rounding away
  // from zero would give 7. 2.4999 and 2.5001 just miss the tie and go to the nearest.
  const std::pair<float, int> cases[] = {{7.5f, 8},   {6.5f, 6},   {0.5f, 0},    {1.5f, 2},
                                         {-0.5f, 0},  {-1.5f, -2}, {2.4999f, 2}, {2.5001f, 3},
                                         {-2.6f, -3}, {6.666f, 7}};
  for (auto [in, out] : cases) EXPECT_EQ(eng::roundToInt(in), out) << in;
}

}  // namespace
