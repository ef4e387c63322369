/*
 * Plays short runs of hits and heals on a landmark and checks that its health, bars, haptics and
 * lose state agree afterwards. Each table row gives a start health, the blows and the expected end
 * state; the test body builds a fresh world with a HUD and a landmark, applies the blows in order
 * and compares the results. Haptics, game state and game events are reached through static calls,
 * so the body resets the first two and drops its own event subscription.
 */
#include <gtest/gtest.h>

#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "hud_scene.h"

namespace {

using game::GameState;

struct Blow {
  bool heal;
  float amount;
};

struct LandmarkCase {
  const char* name;
  float start;
  std::vector<Blow> blows;
  // Health may end below zero while the fill stops at 0: a start of 0.5 less a hit of 1 gives
  // -0.5, a fill of 0 and the gauge text 0/100.
  float health;
  float barFill;
  const char* gauge;  // the HUD's number after the blows
  int mediumHaptics;
  int losePanels;
};

class LandmarkDurability : public testing::TestWithParam<LandmarkCase> {};

TEST_P(LandmarkDurability, HitsAndHealsMoveDurabilityBarAndGauge) {
  const LandmarkCase& c = GetParam();
  engine::World world;
  engine::Haptics::ClearPlays();
  game::GameManager::ResetGameState(GameState::started);
  test::AddHaptics(world);
  engine::SceneObject& root = world.Adopt(test::MakeHudRoot());
  game::BaseStructure& landmark = test::AddLandmark(world);
  auto* bar = world.FindFirst<game::HealthBarController>();
  landmark.SetCurrentHealth(c.start);
  bar->InitHealthBar(100, c.start);

  int losePanels = 0;
  struct Counter {
    int* n;
    // Only requests to show the panel count; a call that hides it adds 0.
    void Lose(bool shown) { *n += shown ? 1 : 0; }
  } counter{&losePanels};
  game::GameEvents::Current().OnChangeLosePanelCondition.Subscribe(&counter, &Counter::Lose);
  // No frame runs between the blows or before the checks, so the fill target and the gauge must be
  // up to date when the last call returns.
  for (const Blow& b : c.blows) b.heal ? landmark.GetHeal(b.amount) : landmark.GetDamage(b.amount);
  // The counter is a local, so its subscription has to end before it goes out of scope.
  game::GameEvents::Current().OnChangeLosePanelCondition.Unsubscribe(&counter, &Counter::Lose);

  EXPECT_FLOAT_EQ(landmark.CurrentHealth(), c.health);
  EXPECT_NEAR(bar->TargetFill(), c.barFill, 1e-5f);
  EXPECT_EQ(test::Parts(root).ui->DurabilityText->Text(), c.gauge);
  // The gauge's bar and the world's bar show one durability, whatever came before.
  EXPECT_NEAR(test::Parts(root).ui->DurabilityImage->FillAmount(), bar->TargetFill(), 1e-5f);
  EXPECT_EQ(static_cast<int>(engine::Haptics::Plays().size()), c.mediumHaptics);
  for (const auto& play : engine::Haptics::Plays()) EXPECT_EQ(play.object, "Medium");
  EXPECT_EQ(losePanels, c.losePanels);
  EXPECT_EQ(game::GameManager::GameState(), c.losePanels ? GameState::fail : GameState::started);
}

// The row that heals 95 by 20 and then takes a hit of 5 expects 95: the heal stops at 100 first,
// where an uncapped one would leave 110. Row names become test names, so they must be unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, LandmarkDurability,
    testing::Values(
        LandmarkCase{"OneHitOnAFullLandmark", 100, {{false, 1}}, 99, 0.99f, "99/100", 1, 0},
        LandmarkCase{"TheLastHitLosesOnceAndLaterHitsDoNothing",
                     0.5f,
                     {{false, 1}, {false, 1}, {false, 5}},
                     -0.5f,
                     0,
                     "0/100",
                     1,
                     1},
        // A heal that was on its way when the landmark fell must not raise it again: the lost
        // level would be lost a second time, its lose panel opened again by the next hits.
        LandmarkCase{"AHealAfterTheFallRaisesNothing",
                     0.5f,
                     {{false, 1}, {true, 20}, {false, 25}, {false, 1}},
                     -0.5f,
                     0,
                     "0/100",
                     1,
                     1},
        LandmarkCase{"AHitLargerThanTheBarEmptiesIt", 20, {{false, 30}}, -10, 0, "0/100", 1, 1},
        LandmarkCase{"AHealWhenFullIsRefused", 100, {{true, 20}}, 100, 1, "100/100", 0, 0},
        LandmarkCase{"AHealStopsAtFull", 99.5f, {{true, 20}, {true, 20}}, 100, 1, "100/100", 0, 0},
        LandmarkCase{"AHealMovesTheGauge", 50, {{true, 20}}, 70, 0.7f, "70/100", 0, 0},
        LandmarkCase{"AHitAfterAHealPastFullCountsFromFull",
                     95,
                     {{true, 20}, {false, 5}},
                     95,
                     0.95f,
                     "95/100",
                     1,
                     0},
        LandmarkCase{"HealsAndHitsMoveTheGaugeAlike",
                     100,
                     {{false, 10}, {true, 5}},
                     95,
                     0.95f,
                     "95/100",
                     1,
                     0}),
    [](const testing::TestParamInfo<LandmarkCase>& p) { return std::string(p.param.name); });

}  // namespace
