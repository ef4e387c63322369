// The campaign's balance on the shipped content, proven by the autoplayer: it wins the ten
// levels in order; an idle player loses them; without upgrades and claw changes it loses one of
// the last four; and the landmark keeps less of its durability as the levels go on.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplayer.h"
#include "app/level_start.h"
#include "app/run_report.h"
#include "app/scripted_player.h"
#include "engine/motion/animation_controller.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kLevels = 10;

// The autoplayer's campaign from level 1, as `clawward --headless --campaign` plays it.
std::vector<app::LevelFigures> Campaign(bool upgrades) {
  test::TestWorld t(test::RepoContent());
  t.world().GetService<engine::UiService>().SetScreenSize({540, 960});
  t.world().GetService<engine::AnimationService>().SetDrawing(false);
  app::EnterLevel(t.world(), 1);
  app::AutoplayOptions options;
  options.upgrades = upgrades;
  options.campaign = true;
  app::Autoplayer player(t.world(), options);
  app::RunReport report(t.world());
  for (int i = 0; i < 36000 * kLevels && !player.Finished(); ++i) {
    player.BeforeFrame();
    t.world().Frame(1.f / 60.f);
    report.AfterFrame();
  }
  return report.Levels();
}

std::string Table(const std::vector<app::LevelFigures>& levels) {
  std::string out;
  for (const app::LevelFigures& f : levels)
    out += std::to_string(f.level) + " " + f.outcome + " " + std::to_string(f.durability) + "\n";
  return out;
}

TEST(Balance, TheAutoplayerWinsTheTenLevelsInOrderAndTheyGetHarder) {
  std::vector<app::LevelFigures> levels = Campaign(true);
  ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels)) << Table(levels);
  for (int i = 0; i < kLevels; ++i) {
    EXPECT_EQ(levels[i].level, i + 1);
    EXPECT_EQ(levels[i].outcome, "win") << Table(levels);
  }
  // On the whole: the least-squares slope of the durability kept, level by level, falls.
  double n = kLevels, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < kLevels; ++i) {
    double x = i + 1, y = levels[i].durability;
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  EXPECT_LT(slope, -2) << Table(levels);
  EXPECT_LT(levels.back().durability, levels.front().durability) << Table(levels);
}

TEST(Balance, WithoutUpgradesTheAutoplayerLosesOneOfTheLastFour) {
  std::vector<app::LevelFigures> levels = Campaign(false);
  bool lost = false;
  for (const app::LevelFigures& f : levels)
    if (f.level >= 7 && f.outcome == "fail") lost = true;
  EXPECT_TRUE(lost) << Table(levels);
}

// The campaign holds at least one level in which the claw grabs nobody (the campaign test above
// shows that the autoplayer wins it).
TEST(Balance, TheCampaignHasALevelWithoutGrabbing) {
  test::TestWorld t(test::RepoContent());
  std::vector<int> grabless;
  for (int level = 1; level <= kLevels; ++level) {
    ASSERT_TRUE(app::LoadLevel(t.world(), level, app::LevelEntry::Direct)) << "level " << level;
    auto* manager = t.world().FindFirst<game::GameManager>();
    ASSERT_NE(manager, nullptr) << "level " << level;
    if (manager->GameType == game::GameType::GrabDisabled) grabless.push_back(level);
  }
  EXPECT_FALSE(grabless.empty());
  for (int level : grabless) EXPECT_GE(level, 3) << "the onboarding levels teach the grab";
}

// Idle: the start tap and nothing more. Level 2 waits for its claw change before its first
// wave, so an idle player neither wins nor loses it.
TEST(Balance, AnIdlePlayerLosesEveryLevelFromTheThirdOn) {
  for (int level = 2; level <= kLevels; ++level) {
    test::TestWorld t(test::RepoContent());
    t.world().GetService<engine::AnimationService>().SetDrawing(false);
    app::EnterLevel(t.world(), level);
    app::Options idle;
    app::ScriptedPlayer player(t.world(), idle);
    for (int i = 0; i < 36000 && !player.Finished(); ++i) {
      player.BeforeFrame();
      t.world().Frame(1.f / 60.f);
    }
    EXPECT_STREQ(player.Outcome(), level == 2 ? "unfinished" : "fail") << "level " << level;
  }
}

}  // namespace
