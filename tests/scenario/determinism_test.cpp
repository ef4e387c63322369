#include <gtest/gtest.h>

#include <cstring>

#include "app/level_start.h"
#include "tests/support/test_world.h"

namespace {

// Folds the pose of every object in the world into one number (FNV-1a over the floats' bits).
uint64_t StateHash(const engine::World& world) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  auto walk = [&](auto& self, const engine::SceneObject& o) -> void {
    engine::Vec3 p = o.transform().LocalPosition();
    engine::Quat q = o.transform().LocalRotation();
    bool active = o.ActiveSelf();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
    mix(&active, sizeof active);
    mix(o.name.data(), o.name.size());
    for (size_t i = 0; i < o.transform().ChildCount(); ++i)
      self(self, o.transform().Child(i).object());
  };
  for (const auto& root : world.Roots()) walk(walk, *root);
  return h;
}

// Level 3 from the loading scene with the start tap, then 40 seconds of play.
uint64_t PlayLevelThree() {
  test::TestWorld t(test::RepoContent());
  EXPECT_TRUE(app::StartLevel(t.world(), 3));
  t.Step(60 * 40);
  return StateHash(t.world());
}

// The same seed, content and input give the same level, object for object and bit for bit.
TEST(Determinism, ARepeatedRunEndsInTheSameState) {
  uint64_t first = PlayLevelThree();
  uint64_t second = PlayLevelThree();
  EXPECT_EQ(first, second);
}

}  // namespace
