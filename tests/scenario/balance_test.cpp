// The campaign's balance on the shipped content, proven by the autoplayer over many seeds: with
// upgrades it wins every level and the whole campaign on nearly every seed; without them it
// loses one of the last four on most; a reach at its top is a gain, not a loss; the landmark
// keeps less of its durability as the levels go on, yet no level from the third on is hopeless
// or trivial; no level drags; and a player who only watches loses every level once its waves
// come.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autoplayer.h"
#include "app/finger.h"
#include "app/level_start.h"
#include "app/run_report.h"
#include "app/scripted_player.h"
#include "engine/core/random.h"
#include "engine/motion/animation_controller.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kLevels = 10;
// Sixteen seeds make the sweep. Under the sanitizers a campaign runs many times slower, so the
// sweep there takes its first two (enough to find a memory fault on the way) and every share
// below is of the seeds swept.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 2;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSeeds = 2;
#else
constexpr int kSeeds = 16;
#endif
#else
constexpr int kSeeds = 16;
#endif

using Played = std::vector<app::LevelFigures>;

enum class Start { NewGame, EveryReachAtTop };

// The autoplayer's campaign from level 1, as `clawward --headless --campaign --seed N` plays it.
Played Campaign(uint32_t seed, bool upgrades, Start start = Start::NewGame) {
  test::TestWorld t(test::RepoContent());
  t.world().GetService<engine::UiService>().SetScreenSize({540, 960});
  t.world().GetService<engine::AnimationService>().SetDrawing(false);
  engine::Random::Seed(seed);
  if (start == Start::EveryReachAtTop)
    for (const char* key : {"DefaultLengthLevel", "IceLengthLevel", "MagnetLengthLevel"})
      engine::SaveStore::Current().SetInt(key, 7);  // the top of the eight-step reach ladders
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

std::vector<Played> Sweep(bool upgrades, Start start = Start::NewGame) {
  std::vector<Played> runs;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) runs.push_back(Campaign(seed, upgrades, start));
  return runs;
}

// The figures of `level` in each run that reached it.
std::vector<const app::LevelFigures*> Of(const std::vector<Played>& runs, int level) {
  std::vector<const app::LevelFigures*> out;
  for (const Played& r : runs)
    for (const app::LevelFigures& f : r)
      if (f.level == level) out.push_back(&f);
  return out;
}

template <class F>
double Median(const std::vector<const app::LevelFigures*>& figures, F value) {
  std::vector<double> v;
  for (const app::LevelFigures* f : figures) v.push_back(value(*f));
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool WonAll(const Played& r) {
  return r.size() == kLevels && std::all_of(r.begin(), r.end(), [](const app::LevelFigures& f) {
           return f.outcome == "win";
         });
}

int Lost(const Played& r) {
  return static_cast<int>(std::count_if(
      r.begin(), r.end(), [](const app::LevelFigures& f) { return f.outcome == "fail"; }));
}

// A table of the sweep, one line a level, for the failure messages.
std::string Table(const std::vector<Played>& runs) {
  std::string out = "level wins/played median-durability median-time median-quiet-time\n";
  for (int level = 1; level <= kLevels; ++level) {
    auto figures = Of(runs, level);
    int wins = static_cast<int>(
        std::count_if(figures.begin(), figures.end(), [](auto* f) { return f->outcome == "win"; }));
    out += std::to_string(level) + " " + std::to_string(wins) + "/" +
           std::to_string(figures.size()) + " " +
           std::to_string(Median(figures, [](auto& f) { return f.durability; })) + " " +
           std::to_string(Median(figures, [](auto& f) { return f.gameTime; })) + " " +
           std::to_string(Median(figures, [](auto& f) { return f.quietTime; })) + "\n";
  }
  return out;
}

TEST(Balance, WithUpgradesTheAutoplayerWinsTheCampaignAndItGetsHarderButNeverHopeless) {
  std::vector<Played> runs = Sweep(true);
  std::string table = Table(runs);
  // Every level on all seeds but one in sixteen; the whole campaign on all but two.
  int levelMargin = std::max(1, kSeeds / 16), campaignMargin = std::max(1, kSeeds / 8);
  for (int level = 1; level <= kLevels; ++level) {
    auto figures = Of(runs, level);
    int wins = static_cast<int>(
        std::count_if(figures.begin(), figures.end(), [](auto* f) { return f->outcome == "win"; }));
    EXPECT_GE(wins, kSeeds - levelMargin) << "level " << level << "\n" << table;
  }
  EXPECT_GE(std::count_if(runs.begin(), runs.end(), WonAll), kSeeds - campaignMargin) << table;

  // The median durability kept falls across the campaign: its least-squares slope, level by
  // level, is below -2; from the third level on it stays between 15 and 95. A median of the
  // sanitizers' two seeds says nothing of the curve: it is checked on the full sweep.
  if (kSeeds >= 8) {
    double n = kLevels, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int level = 1; level <= kLevels; ++level) {
      double y = Median(Of(runs, level), [](auto& f) { return f.durability; });
      sx += level, sy += y, sxx += level * level, sxy += level * y;
      if (level >= 3) {
        EXPECT_GE(y, 15) << "level " << level << " is hopeless\n" << table;
        EXPECT_LE(y, 95) << "level " << level << " is trivial\n" << table;
      }
    }
    EXPECT_LT((n * sxy - sx * sy) / (n * sxx - sx * sx), -2) << table;
  }

  // No level drags: at most 150 s of play in the median, under 30 % of it with the field empty.
  for (int level = 1; level <= kLevels; ++level) {
    auto figures = Of(runs, level);
    EXPECT_LE(Median(figures, [](auto& f) { return f.gameTime; }), 150) << "level " << level << "\n"
                                                                        << table;
    EXPECT_LT(Median(figures, [](auto& f) { return f.quietTime / std::max(f.gameTime, 1e-3); }),
              0.3)
        << "level " << level << "\n"
        << table;
  }
}

// Upgrades matter: a player who buys nothing (beyond what the onboarding asks for) loses one of
// the last four levels on three seeds in four.
TEST(Balance, WithoutUpgradesTheAutoplayerLosesOneOfTheLastFourOnMostSeeds) {
  std::vector<Played> none = Sweep(false);
  int seedsLosingLate = 0;
  for (const Played& r : none) {
    bool late = r.size() < 7 || std::any_of(r.begin(), r.end(), [](const app::LevelFigures& f) {
                  return f.level >= 7 && f.outcome == "fail";
                });
    if (late) ++seedsLosingLate;
  }
  EXPECT_GE(seedsLosingLate, kSeeds * 3 / 4) << Table(none);
}

// The reach upgrade is a gain: the campaign begun with every claw's reach at its top loses no
// more levels than the one begun with none.
TEST(Balance, AReachAtItsTopLosesNoMoreLevelsThanNone) {
  std::vector<Played> top = Sweep(true, Start::EveryReachAtTop);
  std::vector<Played> none = Sweep(true);
  int lostWithTop = 0, lostWithNone = 0;
  for (const Played& r : top) lostWithTop += Lost(r);
  for (const Played& r : none) lostWithNone += Lost(r);
  EXPECT_LE(lostWithTop, lostWithNone) << "reach at its top:\n"
                                       << Table(top) << "no reach:\n"
                                       << Table(none);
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

// Idle: the start tap and nothing more, on every level and every seed of the sweep (a level
// whose zombies partly walk into the hospital by themselves could be won by watching on some
// seeds). Level 2 holds its first wave until the claw is changed, so there the player first
// walks onto the claw change pad and picks the claw in hand, as the onboarding asks a new player
// to, and then only watches.
TEST(Balance, AnIdlePlayerLosesEveryLevelOnceItsWavesCome) {
  for (int level = 1; level <= kLevels; ++level) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      test::TestWorld t(test::RepoContent());
      t.world().GetService<engine::AnimationService>().SetDrawing(false);
      engine::Random::Seed(seed);
      app::EnterLevel(t.world(), level);
      app::Options idle;
      app::ScriptedPlayer player(t.world(), idle);
      app::Finger finger(t.world());
      bool changed = level != 2;
      for (int i = 0; i < 36000 && !player.Finished(); ++i) {
        player.BeforeFrame();
        auto* catalogue = game::ClawUpgradeManager::Instance();
        auto* pad = t.world().FindFirst<game::ClawChangeStation>();
        engine::SceneObject* hero = t.world().FindWithTag("Player");
        if (!changed && catalogue && pad && hero &&
            game::GameManager::GameState() == game::GameState::started) {
          engine::SceneObject* panel = catalogue->ClawChangePanel.Get();
          if (panel && panel->ActiveInHierarchy() && engine::Time::Scale() == 0) {
            changed = finger.TapButton(panel->transform().Child(1).object());
          } else if (!panel || !panel->ActiveInHierarchy()) {
            finger.StandOn(hero->transform().Position(), pad->transform().Position(), 150);
          }
        }
        t.world().Frame(1.f / 60.f);
      }
      EXPECT_TRUE(changed) << "level " << level << " seed " << seed;
      EXPECT_STREQ(player.Outcome(), "fail") << "level " << level << " seed " << seed;
    }
  }
}

}  // namespace
