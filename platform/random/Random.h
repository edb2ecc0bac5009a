#pragma once
// The engine's one seedable random source and its range conventions:
// integers from [min, max), floats from [min, max], points inside the unit sphere.
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace eng {

class Random {
 public:
  static void seed(uint32_t seed);
  // Integer in [min, max); returns min when max <= min.
  static int range(int min, int max);
  // Float in [min, max] (both ends reachable); returns min when max <= min.
  static float range(float min, float max);
  // Float in [0, 1].
  static float value();
  // A point strictly inside the unit sphere.
  static glm::vec3 insideUnitSphere();

 private:
  static std::mt19937& engine();
};

// Float-to-integer rounding to nearest with halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int roundToInt(float value);
int roundToInt(double value);

}  // namespace eng
