/*
 * Draws every number from one shared generator, so results depend on the seed and on the order of
 * calls across the program.
 */
#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Engine() {
  static std::mt19937 engine(12345u);
  return engine;
}
float Uniform01() {
  // 24 random bits give every float in [0, 1] the same spacing, with 1 reachable.
  return static_cast<float>(Engine()() >> 8) / static_cast<float>((1u << 24) - 1);
}
}  // namespace

void Random::Seed(uint32_t seed) {
  Engine().seed(seed);
}

float Random::Value() {
  return Uniform01();
}

float Random::Range(float min, float max) {
  return min + (max - min) * Uniform01();
}

int Random::Range(int min, int max) {
  // Also keeps the span from being zero in the modulo below.
  if (max <= min) return min;
  uint32_t span = static_cast<uint32_t>(max - min);
  // Range(3, 7) has span 4: a draw of 10 gives 3 + 2 = 5.
  return min + static_cast<int>(Engine()() % span);
}

Vec2 Random::InDisc() {
  // Redraws points outside the circle, which keeps the density even.
  for (;;) {
    Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 Random::InSphere() {
  for (;;) {
    Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace engine
