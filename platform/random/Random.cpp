/*
 * Draws from a seeded mt19937 and maps the bits to ranges with its own arithmetic; Random forwards
 * to one shared stream, while other RandomStreams advance separately. Draws are consumed in order,
 * so adding or removing a call shifts everything drawn later from the same stream.
 */
#include "platform/random/Random.h"

#include <cmath>

#include "platform/core/PerEngine.h"

namespace eng {

RandomStream& Random::stream() {
  static RandomStream shared(12345u);
  static const PerEngine kept{shared};
  return shared;
}

void Random::seed(uint32_t seed) { stream().seed(seed); }

uint32_t mixSeed(uint64_t a, uint64_t b) {
  uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z ^ (z >> 32));
}

int RandomStream::range(int min, int max) {
  if (max <= min) return min;
  // Own mapping instead of std::uniform_int_distribution so that a seed gives the
  // same sequence with every standard library.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Separate statements fix which draw becomes the high half. For range(-2, 3) the span is 5, and
  // a remainder of 4 gives 2, the largest result.
  uint64_t r = static_cast<uint64_t>(gen_()) << 32;
  r |= gen_();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomStream::value() {
  // 24 random bits over [0, 2^24 - 1] give every float step between 0 and 1 inclusive.
  uint32_t bits = gen_() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float RandomStream::range(float min, float max) {
  if (max <= min) return min;
  float v = min + (max - min) * value();
  return v > max ? max : v;
}

glm::vec3 RandomStream::insideUnitSphere() {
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
  // Ties go to the even neighbour: -0.5 has floor -1, which is odd, so it rises to 0, while 2.5
  // stays at 2.
  if (diff > 0.5 || (diff == 0.5 && (i % 2 != 0))) ++i;
  return static_cast<int>(i);
}
int roundToInt(float value) { return roundToInt(static_cast<double>(value)); }

}  // namespace eng
