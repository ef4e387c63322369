#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "game/core/game_events.h"
#include "game/enemies/grab_manager.h"

namespace {

// When the claw holding a zombie goes (switched off, or torn down with its level), the zombie
// leaves its grabbed state, and leaving sets it down at the root, where it is active again and
// starts to walk: a state entered inside the change that was leaving. That walk must be left too,
// and the held state left once, or the walk's wave-clear subscription outlives the zombie and
// the next clear of a wave calls into freed memory (found by the soak: a lost level retried).
TEST(EnemyStates, AStateEnteredWhileLeavingAnotherIsLeftToo) {
  test::EnemyArena arena;
  auto& grabs = arena.world.CreateObject("Grabs").Add<game::GrabManager>();
  engine::SceneObject& claw = arena.world.CreateObject("Claw");
  const size_t subscribers = game::GameEvents::Current().OnWaveCleared.Count();

  game::EnemyStateMachine& zombie = arena.Spawn({0, 0, 5});
  grabs.GrabEnemy(zombie, &claw);
  zombie.transform().SetParent(&claw.transform(), true);
  ASSERT_EQ(zombie.currentState, &zombie.grabbed);

  claw.SetActive(false);
  EXPECT_EQ(zombie.currentState, &zombie.died);
  EXPECT_FALSE(zombie.object().ActiveInHierarchy());
  EXPECT_EQ(game::GameEvents::Current().OnWaveCleared.Count(), subscribers);
  EXPECT_FALSE(grabs.Holds(zombie));
}

}  // namespace
