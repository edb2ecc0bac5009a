#pragma once
// The engine's seedable random sources and their range conventions: integers from [min, max),
// floats from [min, max], points inside the unit sphere. `Random` is the engine's one shared
// source; a RandomStream is another source with the same conventions, for draws that must not
// depend on how many the rest of the game made (the track's). A seed gives the same sequence
// with every standard library.
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace eng {

class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 12345u) : gen_(seed) {}
  void seed(uint32_t seed) { gen_.seed(seed); }
  // Integer in [min, max); returns min when max <= min.
  int range(int min, int max);
  // Float in [min, max] (both ends reachable); returns min when max <= min.
  float range(float min, float max);
  // Float in [0, 1].
  float value();
  // A point strictly inside the unit sphere.
  glm::vec3 insideUnitSphere();
  // 32 random bits.
  uint32_t bits() { return gen_(); }

 private:
  std::mt19937 gen_;
};

class Random {
 public:
  static void seed(uint32_t seed);
  static int range(int min, int max) { return stream().range(min, max); }
  static float range(float min, float max) { return stream().range(min, max); }
  static float value() { return stream().value(); }
  static glm::vec3 insideUnitSphere() { return stream().insideUnitSphere(); }
  static uint32_t bits() { return stream().bits(); }

 private:
  static RandomStream& stream();
};

// Mixes two numbers into a seed (splitmix64's finaliser): seeds of neighbouring pieces, days or
// runs come out unrelated.
uint32_t mixSeed(uint64_t a, uint64_t b);

// Float-to-integer rounding to nearest with halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int roundToInt(float value);
int roundToInt(double value);

}  // namespace eng
