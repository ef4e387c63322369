// The shipped levels entered the two ways app/level_start.h offers.
#include "app/level_start.h"

#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/settings.h"
#include "tests/support/test_world.h"

namespace {

// Straight into the level: the tuning comes along from the loading scene and outlives the next
// load, as it does in play; the loading scene's level manager does not come.
TEST(LevelStart, ADirectEntryBringsTheTuningAndNothingElseOfTheLoadingScene) {
  test::TestWorld tw(test::RepoContent());
  game::GameManager::ResetGameState(game::GameState::win);
  ASSERT_TRUE(app::LoadLevel(tw.world(), 3, app::LevelEntry::Direct));
  EXPECT_EQ(game::GameManager::GameState(), game::GameState::loaded);
  EXPECT_NE(tw.world().FindFirst<game::SETTINGS>(), nullptr);
  EXPECT_EQ(tw.world().FindFirst<game::LevelManager>(), nullptr);
  tw.world().LoadSceneNow(2);
  tw.Step();
  EXPECT_NE(tw.world().FindFirst<game::SETTINGS>(), nullptr);
}

// A level the build does not have: the loading scene plays its last level instead, so the start
// reports failure, and the override is gone either way.
TEST(LevelStart, ALevelTheBuildLacksIsNotStarted) {
  test::TestWorld tw(test::RepoContent());
  // One past the build's last level; the loading scene then stays with the last one.
  const int last = tw.world().SceneCount() - 1;
  EXPECT_FALSE(app::StartLevel(tw.world(), last + 1));
  EXPECT_EQ(game::LevelManager::LevelOverride(), 0);
  EXPECT_EQ(tw.world().ActiveSceneIndex(), last);
}

}  // namespace
