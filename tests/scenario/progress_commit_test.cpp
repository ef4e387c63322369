// Each action of the player reaches the disk as one commit: everything it changes is in the
// save together, or none of it is. A phone closed on the win panel keeps the win, and a kill
// between two values can never leave coins counted for a level the save does not hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/level_start.h"
#include "engine/save/save_store.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/ui/button_manager.h"
#include "game/ui/settings_panel.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/counting_file_system.h"
#include "tests/support/scratch_path.h"
#include "tests/support/test_world.h"

namespace {

using Values = std::map<std::string, int>;

constexpr int kLevel = 3;

// A data folder holding a save of level 3 with 100 coins, opened through the counting file
// system as the game opens the player's own.
class SavedGame {
 public:
  explicit SavedGame(const char* name) : dir(test::ScratchPath(name)) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "save.json") << R"({"version": 1, "values": {"Coin": 100, "level": 3}})";
    engine::SaveStore::Install(std::make_unique<engine::SaveStore>(dir.string(), fs));
  }
  ~SavedGame() { std::filesystem::remove_all(dir); }

  int Commits() const { return fs.Replaces("save.json"); }
  Values OnDisk() const { return engine::SaveStore(dir.string()).Values(); }

  std::filesystem::path dir;
  test::CountingFileSystem fs;
};

// Takes out every zombie of every wave until the level is won.
bool WinTheLevel(test::TestWorld& tw) {
  return tw.StepUntil([] {
    if (game::GameManager::GameState() == game::GameState::win) return true;
    if (game::SpawnManager* spawner = game::SpawnManager::Instance()) {
      game::EnemyList zombies = spawner->WaveEnemies();
      for (const auto& zombie : zombies)
        if (game::EnemyStateMachine* m = zombie.Get()) m->ChangeState(m->died);
    }
    return false;
  });
}

TEST(ProgressCommit, AWinIsStoredWhenItHappensAndNextLevelOnlyLoadsIt) {
  test::TestWorld tw(test::RepoContent());
  SavedGame save("clawward_commit_win");
  ASSERT_TRUE(app::StartLevel(tw.world(), kLevel));
  auto* coins = game::CoinManager::Instance();
  auto* claws = game::ClawUpgradeManager::Instance();
  ASSERT_TRUE(coins && claws);
  coins->mainCurrentCoin += 25;
  claws->ClawTypeChange(game::ClawType::Ice);
  const int before = save.Commits();

  ASSERT_TRUE(WinTheLevel(tw));
  EXPECT_EQ(save.Commits(), before + 1);
  Values disk = save.OnDisk();
  EXPECT_EQ(disk["level"], kLevel + 1);
  EXPECT_EQ(disk["Coin"], coins->TruncatedBalance());
  EXPECT_GE(disk["Coin"], 125);
  EXPECT_EQ(disk["clawType"], static_cast<int>(game::ClawType::Ice));

  // A coin still flying to the counter at the win lands after it, and is kept at once.
  const int commitsAtWin = save.Commits();
  coins->increaseAmount = 5;
  coins->AddCoin();
  EXPECT_EQ(save.Commits(), commitsAtWin + 1);
  disk = save.OnDisk();
  EXPECT_EQ(disk["Coin"], coins->TruncatedBalance());

  // Closing the game here keeps all of it; NEXT LEVEL writes nothing more.
  const int commitsBeforeNext = save.Commits();
  tw.StepSeconds(3);
  auto* buttons = tw.world().FindFirst<game::ButtonManager>();
  ASSERT_NE(buttons, nullptr);
  buttons->NextButtonClicked();
  ASSERT_TRUE(tw.StepUntil([] { return engine::Scenes::ActiveIndex() == kLevel + 1; }, 600));
  EXPECT_EQ(save.Commits(), commitsBeforeNext);
  EXPECT_EQ(save.OnDisk(), disk);
}

TEST(ProgressCommit, ARestartStoresItsCoinsAndClawsInOneCommit) {
  test::TestWorld tw(test::RepoContent());
  SavedGame save("clawward_commit_restart");
  ASSERT_TRUE(app::StartLevel(tw.world(), kLevel));
  auto* coins = game::CoinManager::Instance();
  auto* claws = game::ClawUpgradeManager::Instance();
  auto* buttons = tw.world().FindFirst<game::ButtonManager>();
  ASSERT_TRUE(coins && claws && buttons);
  coins->mainCurrentCoin = 40;
  claws->ClawTypeChange(game::ClawType::Magnet);
  const int before = save.Commits();

  buttons->RestartButtonClicked();
  EXPECT_EQ(save.Commits(), before + 1);
  Values disk = save.OnDisk();
  EXPECT_EQ(disk["Coin"], 40);
  EXPECT_EQ(disk["clawType"], static_cast<int>(game::ClawType::Magnet));
  EXPECT_EQ(disk["level"], kLevel);
}

TEST(ProgressCommit, AResetOfProgressIsOneCommit) {
  test::TestWorld tw;
  SavedGame save("clawward_commit_reset");
  engine::SaveStore& store = engine::SaveStore::Current();
  store.SetInt("IceSizeLevel", 2);
  store.SetInt("clawType", 1);
  const int before = save.Commits();

  tw.world().CreateObject("Settings").Add<game::SettingsPanel>().ConfirmResetProgress();
  EXPECT_EQ(save.Commits(), before + 1);
  EXPECT_EQ(save.OnDisk(), Values{});
}

}  // namespace
