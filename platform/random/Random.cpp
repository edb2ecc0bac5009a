#include "platform/random/Random.h"

#include <cmath>

namespace eng {

std::mt19937& Random::engine() {
  static std::mt19937 gen(12345u);
  return gen;
}

void Random::seed(uint32_t seed) { engine().seed(seed); }

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Own mapping instead of std::uniform_int_distribution so that a seed gives the
  // same sequence with every standard library.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  uint64_t r = (static_cast<uint64_t>(engine()()) << 32) | engine()();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over [0, 2^24 - 1] give every float step between 0 and 1 inclusive.
  uint32_t bits = engine()() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  float v = min + (max - min) * value();
  return v > max ? max : v;
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
    if (len2 < 1.f) return p;
  }
}

int roundToInt(double value) {
  double f = std::floor(value);
  double diff = value - f;
  long long i = static_cast<long long>(f);
  if (diff > 0.5 || (diff == 0.5 && (i % 2 != 0))) ++i;
  return static_cast<int>(i);
}
int roundToInt(float value) { return roundToInt(static_cast<double>(value)); }

}  // namespace eng
