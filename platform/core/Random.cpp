/*
 * Draws all values from one shared generator with a fixed starting seed, so a run repeats only if
 * the seed and the order of calls do.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "platform/core/Hash.h"

namespace contrail::Random {

namespace {
std::mt19937_64& gen() {
  static std::mt19937_64 g(12345);
  return g;
}
}  // namespace

void seed(std::uint64_t s) { gen().seed(s); }

// Hashes the generator's whole state as text, without advancing it.
std::uint64_t fingerprint() {
  std::ostringstream out;
  out << gen();
  const std::string text = out.str();
  return fnv1a(text.data(), text.size());
}

float value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 can both come up.
  auto bits = static_cast<std::uint32_t>(gen()() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float range(float a, float b) { return a + (b - a) * value(); }

// The upper bound is excluded: range(0, 3) gives 0, 1 or 2. An empty range returns a and draws
// nothing.
int range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(gen());
}

Vec3 onUnitSphere() {
  // Marsaglia: uniform on the sphere from a point in the unit disc.
  while (true) {
    float u = range(-1.0f, 1.0f), v = range(-1.0f, 1.0f);
    float s = u * u + v * v;
    if (s >= 1.0f || s < 1e-9f) continue;
    float k = 2.0f * std::sqrt(1.0f - s);
    // For u = v = 0.5, s is 0.5 and k about 1.414, giving (0.707, 0.707, 0).
    return glm::normalize(Vec3(u * k, v * k, 1.0f - 2.0f * s));
  }
}

Vec3 insideUnitSphere() {
  while (true) {
    Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace contrail::Random
