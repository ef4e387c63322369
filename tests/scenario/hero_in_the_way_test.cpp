// A hero who stands still on the zombies' way to the landmark slows them, never stops them: on
// shipped content, with every zombie of the level set down on one line through the hero and the
// tower, each gets past and hits the landmark, and the idle player loses the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kLevel = 3;
// The longest a zombie set down behind the hero may take to reach the tower: walking the few
// metres takes about 3 s, the hero holds each for a moment before it walks round, and the six
// on the line take their turns (the last about 10 s after it was set down).
constexpr float kBound = 20;

struct Case {
  const char* name;
  float heroDistance;  // from the landmark's centre, on the zombies' line
};

TEST(HeroInTheWay, ZombiesBehindAStillHeroGetPastItAndTheLevelEnds) {
  for (const Case& c : {Case{"pressed against the tower", 3.1f}, Case{"a step out", 4.5f}}) {
    SCOPED_TRACE(c.name);
    test::TestWorld t(test::RepoContent());
    ASSERT_TRUE(app::StartLevel(t.world(), kLevel));
    engine::SceneObject* hero = t.world().FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    hero->transform().SetPosition({0, 0, -c.heroDistance});

    // Each zombie, as it comes out of its spawn point, is set down on the line behind the hero
    // (six places, filled in turn); then it walks on its own until it hits the tower.
    struct SetDown {
      engine::Ref<game::EnemyStateMachine> zombie;
      double at;
    };
    std::vector<SetDown> walking;
    std::vector<game::EnemyStateMachine*> found;
    auto walks = [](const game::EnemyStateMachine* z) {
      return z && z->object().ActiveInHierarchy() && z->currentState == &z->walking;
    };
    int placed = 0;
    double now = 0;
    for (int i = 0; i < 36000 && !game::GameManager::LevelEnded(); ++i) {
      std::erase_if(walking, [&](const SetDown& s) { return !walks(s.zombie.Get()); });
      found.clear();
      t.world().FindAll<game::EnemyStateMachine>(found);
      for (game::EnemyStateMachine* z : found) {
        if (!walks(z) || std::any_of(walking.begin(), walking.end(),
                                     [&](const SetDown& s) { return s.zombie.Get() == z; }))
          continue;
        float back = c.heroDistance + 1.2f + 1.1f * static_cast<float>(placed++ % 6);
        z->transform().SetPosition({0, 0, -back});
        walking.push_back({z, now});
      }
      for (const SetDown& s : walking) {
        engine::Vec3 at = s.zombie->transform().Position();
        ASSERT_LT(now - s.at, kBound)
            << "a zombie held at " << at.x << ", " << at.z << " by the hero at "
            << hero->transform().Position().x << ", " << hero->transform().Position().z;
      }
      t.Step();
      now += 1.0 / 60;
    }
    EXPECT_GT(placed, 0);
    EXPECT_EQ(game::GameManager::GameState(), game::GameState::fail);
  }
}

}  // namespace
