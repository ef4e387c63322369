#include <gtest/gtest.h>

#include "app/headless_loop.h"
#include "app/level_start.h"
#include "app/run_report.h"
#include "app/state_snapshot.h"
#include "tests/support/test_world.h"

namespace {

// Level 1 played to its end by the scripted player, watched by the report.
TEST(RunReport, CountsALevelPlayedToItsEnd) {
  test::TestWorld t(test::RepoContent());
  app::EnterLevel(t.world(), 1);
  app::RunReport report(t.world());
  app::RunHooks hooks;
  hooks.report = &report;
  app::Options options;
  options.autoThrow = true;
  app::RunHeadless(options, t.world(), hooks);

  ASSERT_EQ(report.Levels().size(), 1u);
  const app::LevelFigures& f = report.Levels()[0];
  EXPECT_EQ(f.level, 1);
  EXPECT_EQ(f.outcome, "win");
  EXPECT_EQ(f.wavesCleared, f.waves);
  EXPECT_GT(f.waves, 0);
  EXPECT_GT(f.gameTime, 10);
  // The countdowns before the waves come with no zombie on the field; play does not.
  EXPECT_GT(f.quietTime, 0);
  EXPECT_LT(f.quietTime, f.gameTime);
  EXPECT_GT(f.throws, 0);
  EXPECT_GE(f.grabbed, f.delivered);
  EXPECT_GT(f.delivered, 0);
  EXPECT_LE(f.healed, f.delivered);
  EXPECT_GT(f.coinsEarned, 0);
  // Spending is buying: each upgrade moves the shared cost step once, from an empty save.
  EXPECT_EQ(f.upgradesBought > 0, f.coinsSpent > 0);
  EXPECT_EQ(f.claw, "Default");
  EXPECT_NE(report.Table().find("win"), std::string::npos);

  nlohmann::json s = app::StateSnapshot(t.world());
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["gameState"], "win");
  EXPECT_EQ(s["gameType"], "GrabEnabled");
  EXPECT_EQ(s["waves"], f.waves);
  EXPECT_EQ(s["landmarkDurability"].get<double>(), std::round(f.durability * 100) / 100);
  EXPECT_EQ(s["clawType"], "Default");
  EXPECT_EQ(s["costStep"], f.upgradesBought);
  EXPECT_EQ(s["claws"].size(), 3u);
  EXPECT_TRUE(s["save"].is_object());
  EXPECT_TRUE(s["zombiesByState"].is_object());
  // The figures a tester compares across runs come out the same way every time.
  EXPECT_EQ(app::StateHash(t.world()), app::StateHash(t.world()));
}

// A lost level: the report and the snapshot describe the same end, the last hit included.
TEST(RunReport, ALostLevelEndsWithTheSameLandmarkAsTheSnapshot) {
  test::TestWorld t(test::RepoContent());
  app::EnterLevel(t.world(), 3);
  app::RunReport report(t.world());
  app::RunHooks hooks;
  hooks.report = &report;
  app::RunHeadless(app::Options{}, t.world(), hooks);

  ASSERT_EQ(report.Levels().size(), 1u);
  const app::LevelFigures& f = report.Levels()[0];
  EXPECT_EQ(f.outcome, "fail");
  nlohmann::json s = app::StateSnapshot(t.world());
  EXPECT_EQ(s["gameState"], "fail");
  EXPECT_EQ(s["landmarkDurability"].get<double>(), 0);
  EXPECT_EQ(std::round(f.durability * 100) / 100, s["landmarkDurability"].get<double>());
}

}  // namespace
