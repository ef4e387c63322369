// The "Next:" line of each win panel, and each level's start panel line, against what the shipped
// levels really bring: each line's claims are read in words the checker knows and checked on the
// content of the level it won and of the level after it (for a start line: of the level before
// and of its own). A line that claims nothing known, or claims what the level does not bring,
// fails; so does a change of game type that goes unannounced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_button.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/block_throw_ability.h"
#include "game/grappler/grappler_controller.h"
#include "game/ui/game_type_text_changer.h"
#include "game/ui/unlock_controller.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/waves/level_enemies.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

// One wave in the words of the lines: how many of each kind.
struct Wave {
  int plain = 0, runners = 0, brutes = 0;
  int All() const { return plain + runners + brutes; }
};

// What a level brings, read from its scene and its entry of the wave table.
struct Level {
  int number = 0;
  bool grabs = true;
  bool ice = false, magnet = false;  // on offer at the claw change pad
  std::vector<Wave> waves;
  int crates = 0;         // small solid boxes standing on the arena
  int noThrowZones = 0;   // zones the claw cannot be thrown from
  float secondGap = 0;    // the second widest gap between spawn directions, in degrees
  bool last = false;      // the campaign's last level
  std::string startLine;  // what its start panel says under TAP TO START
  bool Has(int Wave::*kind) const {
    return std::any_of(waves.begin(), waves.end(), [&](const Wave& w) { return w.*kind > 0; });
  }
  bool BothInOneWave() const {
    return std::any_of(waves.begin(), waves.end(),
                       [](const Wave& w) { return w.runners > 0 && w.brutes > 0; });
  }
};

// A zombie's kind by its own content, against the plain zombie: faster is a runner, wider a
// brute.
enum class Kind { Plain, Runner, Brute };
struct Shape {
  float speed = 0, radius = 0;
};
Shape ShapeOf(const engine::TemplateRef& t) {
  Shape s;
  if (!t.root) return s;
  if (auto* m = t.root->Get<game::EnemyStateMachine>(); m && m->settings)
    s.speed = m->settings->speed;
  if (auto* c = t.root->Get<engine::CapsuleCollider>()) s.radius = c->radius;
  return s;
}

std::vector<Level> ShippedLevels(std::vector<std::string>& lines) {
  test::TestWorld tw(test::RepoContent());
  std::vector<Level> levels;
  const int count = tw.content().SceneCount() - 1;
  for (int n = 1; n <= count; ++n) {
    if (!app::LoadLevel(tw.world(), n, app::LevelEntry::Direct)) return {};
    tw.Step(2);
    Level l;
    l.number = n;
    auto* manager = tw.world().FindFirst<game::GameManager>();
    auto* spawner = game::SpawnManager::Instance();
    auto* catalogue = game::ClawUpgradeManager::Instance();
    auto* unlock = tw.world().FindFirst<game::UnlockController>();
    if (!manager || !spawner || !spawner->LevelEnemyInfo || !catalogue || !unlock) return {};
    l.grabs = manager->GameType == game::GameType::GrabEnabled;
    engine::SceneObject* panel = catalogue->ClawChangePanel.Get();
    auto offered = [&](size_t child) {
      auto* b = panel->transform().Child(child).object().Get<engine::UIButton>();
      return b && b->interactable;
    };
    l.ice = offered(2);
    l.magnet = offered(3);
    const game::LevelWaves* entry = spawner->LevelEnemyInfo->EntryForLevel(n);
    if (!entry) return {};
    // The plain zombie is the one the first level teaches with.
    static Shape plain;
    if (n == 1 && !entry->Waves.empty() && !entry->Waves[0].Wave.empty())
      plain = ShapeOf(entry->Waves[0].Wave[0].enemyPrefab);
    for (const game::WaveInfo& w : entry->Waves) {
      Wave wave;
      for (const game::EnemySpawnInfo& s : w.Wave) {
        Shape shape = ShapeOf(s.enemyPrefab);
        if (shape.speed > plain.speed * 1.2f)
          wave.runners += s.countInWave;
        else if (shape.radius > plain.radius * 1.2f)
          wave.brutes += s.countInWave;
        else
          wave.plain += s.countInWave;
      }
      l.waves.push_back(wave);
    }
    std::vector<engine::BoxCollider*> boxes;
    tw.world().FindAll(boxes);
    for (engine::BoxCollider* b : boxes)
      if (!b->isTrigger && !b->AttachedBody() && b->size.x <= 3 && b->size.z <= 3 &&
          b->object().layer() == 0)
        ++l.crates;
    std::vector<game::BlockThrowAbility*> zones;
    tw.world().FindAll(zones);
    l.noThrowZones = static_cast<int>(zones.size());
    if (engine::SceneObject* holder = spawner->SpawnPointHolder.Get()) {
      std::vector<float> angles;
      for (size_t i = 0; i < holder->transform().ChildCount(); ++i) {
        engine::Vec3 p = holder->transform().Child(i).Position();
        angles.push_back(std::atan2(p.x, p.z) * 57.29578f);
      }
      std::sort(angles.begin(), angles.end());
      std::vector<float> gaps;
      for (size_t i = 0; i < angles.size(); ++i)
        gaps.push_back(i + 1 < angles.size() ? angles[i + 1] - angles[i]
                                             : angles[0] + 360 - angles[i]);
      std::sort(gaps.rbegin(), gaps.rend());
      if (gaps.size() > 1) l.secondGap = gaps[1];
    }
    if (auto* changer = tw.world().FindFirst<game::GameTypeTextChanger>())
      l.startLine = l.grabs ? changer->grabEnabledText : changer->grabDisabledText;
    if (lines.empty()) lines = unlock->NextLevelTexts;
    levels.push_back(l);
  }
  if (!levels.empty()) levels.back().last = true;
  return levels;
}

int NumberWord(const std::string& word) {
  static const std::map<std::string, int> words = {
      {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},    {"six", 6},    {"seven", 7},
      {"eight", 8}, {"nine", 9},  {"ten", 10}, {"eleven", 11}, {"twelve", 12}};
  auto it = words.find(word);
  return it == words.end() ? -1 : it->second;
}

// The words a line may use and what each claims of the level won (`now`) and the next one.
struct Claim {
  const char* words;  // a regular expression, on the line in lower case
  std::function<bool(const Level& now, const Level& next, const std::smatch& m)> holds;
};

const std::vector<Claim>& Claims() {
  static const std::vector<Claim> claims = {
      {"ice claw", [](const Level& a, const Level& b, auto&) { return !a.ice && b.ice; }},
      {"magnet claw", [](const Level& a, const Level& b, auto&) { return !a.magnet && b.magnet; }},
      {"no grabbing", [](const Level& a, const Level& b, auto&) { return a.grabs && !b.grabs; }},
      {"grabs again", [](const Level& a, const Level& b, auto&) { return !a.grabs && b.grabs; }},
      {"^(next: )?runners\\b",
       [](const Level& a, const Level& b, auto&) {
         return !a.Has(&Wave::runners) && b.Has(&Wave::runners);
       }},
      {"^(next: )?brutes\\b", [](const Level& a, const Level& b,
                                 auto&) { return !a.Has(&Wave::brutes) && b.Has(&Wave::brutes); }},
      {"runners and brutes together",
       [](const Level& a, const Level& b, auto&) {
         return !a.BothInOneWave() && b.BothInOneWave();
       }},
      {"runners from the first wave",
       [](const Level& a, const Level& b, auto&) {
         return a.waves[0].runners == 0 && b.waves[0].runners > 0;
       }},
      {"brutes from the first wave",
       [](const Level& a, const Level& b, auto&) {
         return a.waves[0].brutes == 0 && b.waves[0].brutes > 0;
       }},
      {"more runners in every wave",
       [](const Level& a, const Level& b, auto&) {
         if (a.waves.size() != b.waves.size()) return false;
         for (size_t i = 0; i < a.waves.size(); ++i)
           if (b.waves[i].runners <= a.waves[i].runners) return false;
         return true;
       }},
      {"([a-z]+) waves",
       [](const Level& a, const Level& b, const std::smatch& m) {
         int n = NumberWord(m[1]);
         return n == static_cast<int>(b.waves.size()) && n != static_cast<int>(a.waves.size());
       }},
      // Crate walls, a good dozen crates at least, where there were only a few.
      {"crates split the arena",
       [](const Level& a, const Level& b, auto&) { return a.crates < 12 && b.crates >= 12; }},
      {"cannot throw|no throwing", [](const Level& a, const Level& b,
                                      auto&) { return a.noThrowZones == 0 && b.noThrowZones > 0; }},
      // Spawn points in two groups: both gaps between them at least a quarter of the ring.
      {"both sides",
       [](const Level& a, const Level& b, auto&) { return a.secondGap < 90 && b.secondGap >= 90; }},
      {"two pushes",
       [](const Level&, const Level& b, auto&) {
         size_t n = b.waves.size();
         if (n < 3) return false;
         int before = 0;
         for (size_t i = 0; i + 2 < n; ++i) before = std::max(before, b.waves[i].All());
         return b.waves[n - 2].All() > before && b.waves[n - 1].All() > before;
       }},
      {"last level", [](const Level&, const Level& b, auto&) { return b.last; }},
      {"last horde",
       [](const Level&, const Level& b, auto&) {
         if (b.waves.size() < 2) return false;
         int before = 0;
         for (size_t i = 0; i + 1 < b.waves.size(); ++i)
           before = std::max(before, b.waves[i].All());
         return 3 * b.waves.back().All() >= 5 * before;  // at least two thirds bigger
       }},
  };
  return claims;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(NextLevelText, EachWinNamesWhatTheNextLevelReallyBrings) {
  std::vector<std::string> lines;
  std::vector<Level> levels = ShippedLevels(lines);
  ASSERT_GE(levels.size(), 2u);
  ASSERT_EQ(lines.size(), levels.size()) << "one line for the win of each level";
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    const Level& now = levels[i];
    const Level& next = levels[i + 1];
    std::string line = Lower(lines[i]);
    SCOPED_TRACE("the win of level " + std::to_string(now.number) + ": \"" + lines[i] + "\"");
    int claimed = 0;
    for (const Claim& c : Claims()) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex(c.words))) continue;
      ++claimed;
      EXPECT_TRUE(c.holds(now, next, m)) << "claims \"" << c.words << "\"";
    }
    EXPECT_GT(claimed, 0) << "says nothing the checker knows of the next level";
    // Whether the claw grabs is the biggest change a level can bring: it is always announced.
    if (now.grabs != next.grabs) {
      EXPECT_NE(line.find(next.grabs ? "grabs again" : "no grabbing"), std::string::npos)
          << "the claw " << (next.grabs ? "grabs again" : "grabs nobody") << " next";
    }
  }
  // The last win starts the campaign over and says how many levels it had.
  std::smatch m;
  std::string last = Lower(lines.back());
  ASSERT_TRUE(std::regex_search(last, m, std::regex("all ([a-z]+) levels"))) << lines.back();
  EXPECT_EQ(NumberWord(m[1]), static_cast<int>(levels.size()));
}

// Each level's start panel says what the level brings, for a player who comes back to it without
// the win before it: from the fourth level on (the first three teach the loop itself, with the
// hint cards), its line claims what the level brings over the one before, and what it claims holds.
TEST(StartLine, EachLevelFromTheFourthNamesWhatItBrings) {
  std::vector<std::string> lines;
  std::vector<Level> levels = ShippedLevels(lines);
  ASSERT_GE(levels.size(), 4u);
  for (size_t i = 1; i < levels.size(); ++i) {
    const Level& before = levels[i - 1];
    const Level& level = levels[i];
    std::string line = Lower(level.startLine);
    SCOPED_TRACE("level " + std::to_string(level.number) + " starts with \"" + level.startLine +
                 "\"");
    ASSERT_FALSE(line.empty());
    int claimed = 0;
    for (const Claim& c : Claims()) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex(c.words))) continue;
      ++claimed;
      EXPECT_TRUE(c.holds(before, level, m)) << "claims \"" << c.words << "\"";
    }
    if (level.number >= 4) {
      EXPECT_GT(claimed, 0) << "says nothing of what the level brings";
    }
  }
}

}  // namespace
