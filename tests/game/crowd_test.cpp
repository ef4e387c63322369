// A crowd of walking zombies with the game's physics: they keep each other at arm's length by
// the crowd pass and still meet the landmark through contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/bootstrap.h"
#include "enemy_scene.h"

namespace {

using game::EnemyStateMachine;
using test::EnemyArena;

constexpr float kRadius = 0.4f;  // the arena's zombie capsule

// Zombies released packed twice as tight as they fit, in a ring 6 m out: they spread out at
// once, walk in as a crowd that never stands inside itself, queue round the landmark rather
// than passing into it, and each one that reaches it hits it once.
TEST(Crowd, ZombiesReleasedInATightRingSpreadOutAndQueueRoundTheLandmark) {
  EnemyArena arena;
  arena.world.GetService<engine::PhysicsWorld>().Configure(app::GamePhysicsSettings());
  const int n = 30;
  const float ring = 1.2f;
  std::vector<EnemyStateMachine*> zombies;
  for (int i = 0; i < n; ++i) {
    float a = 2 * 3.14159f * static_cast<float>(i) / n;
    zombies.push_back(&arena.Spawn({ring * std::cos(a), 0, 6 + ring * std::sin(a)}));
  }
  arena.Spawn({0, 0, -40});  // far away: keeps the wave open
  auto walking = [&] {
    std::vector<engine::Vec3> at;
    for (EnemyStateMachine* z : zombies)
      if (z->object().ActiveSelf() && z->currentState == &z->walking)
        at.push_back(z->transform().Position());
    return at;
  };
  auto closest = [](const std::vector<engine::Vec3>& at) {
    float d = 1e9f;
    for (size_t i = 0; i < at.size(); ++i)
      for (size_t j = i + 1; j < at.size(); ++j)
        d = std::min(d, std::hypot(at[i].x - at[j].x, at[i].z - at[j].z));
    return d;
  };
  arena.Frames(6);
  ASSERT_EQ(walking().size(), static_cast<size_t>(n));
  EXPECT_GT(closest(walking()), 0.85f * 2 * kRadius) << "spread out within a tenth of a second";

  float tightest = 1e9f, nearestLandmark = 1e9f;
  for (int frame = 0; frame < 900 && !walking().empty(); ++frame) {
    arena.Frames(1);
    std::vector<engine::Vec3> at = walking();
    tightest = std::min(tightest, closest(at));
    for (const engine::Vec3& p : at)
      nearestLandmark = std::min(nearestLandmark, std::hypot(p.x, p.z));
  }
  EXPECT_GT(tightest, 0.85f * 2 * kRadius);
  EXPECT_GT(nearestLandmark, 1 + kRadius - 0.08f) << "none walks into the landmark";
  EXPECT_TRUE(walking().empty()) << "the queue reaches the landmark one by one";
  EXPECT_FLOAT_EQ(arena.landmark->CurrentHealth(), 100.f - n);
}

}  // namespace
