// The end of a level: stars by the landmark's durability left, saved per level and shown again
// on the level's start panel; the coins the level paid counting up; and the lose panel's line of
// how far the player got.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/landmark/base_structure.h"
#include "game/ui/button_manager.h"
#include "game/ui/end_screen.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/level_enemies.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using game::EndScreen;

constexpr int kLevel = 3;

TEST(EndScreenStars, FollowTheDurabilityLeftAgainstTheThresholds) {
  const std::vector<float> thresholds{0, 0.5f, 0.85f};
  struct Case {
    float left;
    int stars;
  } cases[] = {{1, 3}, {0.85f, 3}, {0.849f, 2}, {0.5f, 2}, {0.499f, 1}, {0.01f, 1}, {0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(EndScreen::StarsFor(c.left, thresholds), c.stars) << "left " << c.left;
  // A first threshold above zero lets a narrow win go without a star.
  EXPECT_EQ(EndScreen::StarsFor(0.1f, {0.2f, 0.6f, 0.9f}), 0);
  EXPECT_EQ(EndScreen::StarsFor(0.95f, {0.2f, 0.6f, 0.9f}), 3);
}

TEST(EndScreenLoss, TellsTheWaveReachedAndTheZombiesLeft) {
  EXPECT_EQ(EndScreen::WaveLine(3, 4, 6), "Wave 3/4 \u00b7 6 left");
  // Waves of 2, 3 and 4 zombies; the second is out with one zombie walking and one still to come.
  engine::World world;
  game::LevelEnemies table;
  auto dummy = engine::SceneObject::CreateDetached("Zombie");
  engine::TemplateRef zombie{dummy.get(), "zombie"};
  table.Levels = {{{{3, {{zombie, 2}}}, {3, {{zombie, 1}, {zombie, 2}}}, {3, {{zombie, 4}}}}}};
  auto spawnerObject = engine::SceneObject::CreateDetached("Spawner");
  auto& spawner = spawnerObject->Add<game::SpawnManager>();
  spawner.LevelEnemyInfo = &table;
  world.Adopt(std::move(spawnerObject));
  auto walker = engine::SceneObject::CreateDetached("Walker");
  auto& machine = walker->Add<game::EnemyStateMachine>();
  spawner.currentWaveIndex = 2;
  spawner.waveEnemies.push_back(&machine);
  spawner.spawnsLeft = 1;
  EXPECT_EQ(EndScreen::ZombiesLeft(spawner), 1 + 1 + 4);
  spawner.currentWaveIndex = 3;
  spawner.spawnsLeft = 0;
  EXPECT_EQ(EndScreen::ZombiesLeft(spawner), 1) << "the last wave out: only who walks";
}

// Level 3 played from a save that may hold its stars already.
class EndOfLevel {
 public:
  explicit EndOfLevel(int savedStars = -1) : tw(test::RepoContent()) {
    engine::SaveStore::Current().SetInt("level", kLevel);
    if (savedStars >= 0)
      engine::SaveStore::Current().SetInt(EndScreen::StarsKey(kLevel), savedStars);
    started = app::StartLevel(tw.world(), kLevel);
    end = tw.world().FindFirst<EndScreen>();
  }
  // Every zombie taken out until the level is won, the landmark left at `durability`.
  bool Win(float durability) {
    auto* landmark = tw.world().FindFirst<game::BaseStructure>();
    if (!landmark) return false;
    landmark->SetCurrentHealth(durability);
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
  int Lit(const std::vector<engine::Ref<engine::UIImage>>& row) const {
    int n = 0;
    for (const auto& star : row)
      if (star && star->color == end->earnedColor) ++n;
    return n;
  }
  int Saved() const { return engine::SaveStore::Current().GetInt(EndScreen::StarsKey(kLevel), -1); }

  test::TestWorld tw;
  bool started = false;
  EndScreen* end = nullptr;
};

TEST(EndScreenStars, AWinLightsItsStarsCountsItsCoinsAndSavesTheBest) {
  struct Case {
    int saved;  // -1: a save from before stars
    float durability;
    int earned, kept;
  } cases[] = {{-1, 60, 2, 2}, {-1, 100, 3, 3}, {-1, 20, 1, 1}, {3, 20, 1, 3}, {1, 90, 3, 3}};
  for (const Case& c : cases) {
    EndOfLevel level(c.saved);
    ASSERT_TRUE(level.started);
    ASSERT_NE(level.end, nullptr);
    // Three coins of 5 reach the counter during the level.
    auto* coins = game::CoinManager::Instance();
    coins->increaseAmount = 5;
    for (int i = 0; i < 3; ++i) coins->AddCoin();
    ASSERT_TRUE(level.Win(c.durability));
    EXPECT_EQ(level.Saved(), c.kept) << "durability " << c.durability << " saved " << c.saved;
    // The panel comes up, the stars land one after the other, the coins count up to the sum.
    ASSERT_TRUE(level.tw.StepUntil([&] { return level.end->winPanel->ActiveInHierarchy(); }, 300));
    level.tw.Step(1);
    EXPECT_LT(level.Lit(level.end->stars), c.earned) << "not all at once";
    EXPECT_NE(level.end->coinText->Text(), "+15") << "counting up";
    level.tw.StepSeconds(1.5f);
    EXPECT_EQ(level.Lit(level.end->stars), c.earned) << "durability " << c.durability;
    EXPECT_EQ(level.end->coinText->Text(), "+15");
  }
}

TEST(EndScreenStars, TheStartPanelShowsTheStarsOfALevelPlayedBefore) {
  {
    EndOfLevel fresh;
    ASSERT_TRUE(fresh.started);
    EXPECT_FALSE(fresh.end->startStarsGroup->ActiveSelf()) << "never won: no stars to show";
  }
  // Restarting the level after a two-star win shows those two on its start panel.
  EndOfLevel level(2);
  ASSERT_TRUE(level.started);
  EXPECT_TRUE(level.end->startStarsGroup->ActiveSelf());
  EXPECT_EQ(level.Lit(level.end->startStars), 2);
}

// The coin balance and the durability gauge are part of the top bar's strip: once the level ends
// they show where the top bar shows (over a lost level, all stay), and never alone over the
// landmark's roof while the end panel counts what the level paid.
TEST(EndScreenCoins, TheBalanceShowsOnlyWithTheTopBar) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    EndOfLevel level;
    ASSERT_TRUE(level.started);
    if (win)
      ASSERT_TRUE(level.Win(100));
    else
      level.tw.world().FindFirst<game::BaseStructure>()->SetCurrentHealth(0.5f);
    SceneObject* panel = win ? level.end->winPanel.Get() : level.end->losePanel.Get();
    ASSERT_TRUE(level.tw.StepUntil([&] { return panel->ActiveInHierarchy(); }, 60 * 60 * 3));
    level.tw.StepSeconds(2);
    engine::Transform& root = level.end->transform();
    engine::Transform* topBar = root.Find("HUD/TopBar");
    ASSERT_NE(topBar, nullptr);
    for (const char* strip : {"Panels/CoinCounter", "HUD/DurabilityGauge"}) {
      engine::Transform* part = root.Find(strip);
      ASSERT_NE(part, nullptr) << strip;
      EXPECT_EQ(part->object().ActiveInHierarchy(), topBar->object().ActiveInHierarchy()) << strip;
    }
    if (!win) {
      EXPECT_TRUE(topBar->object().ActiveInHierarchy()) << "a loss keeps the top bar";
    }
  }
}

TEST(EndScreenLoss, TheLosePanelSaysHowFarThePlayerGot) {
  EndOfLevel level;
  ASSERT_TRUE(level.started);
  ASSERT_TRUE(level.tw.StepUntil(
      [] { return game::GameManager::GameState() == game::GameState::fail; }, 60 * 60 * 5));
  // What the player had left to face when the landmark fell: the zombies that walk on into the
  // ruin while the tower falls must not count as cleared.
  auto* spawner = game::SpawnManager::Instance();
  std::string expected = EndScreen::WaveLine(
      spawner->currentWaveIndex, spawner->GetLevelWaveCount(), EndScreen::ZombiesLeft(*spawner));
  int leftAtTheFall = EndScreen::ZombiesLeft(*spawner);
  ASSERT_TRUE(level.tw.StepUntil([&] { return level.end->losePanel->ActiveInHierarchy(); }, 300));
  level.tw.Step(60 * 3);
  EXPECT_EQ(level.end->waveLine->Text(), expected);
  EXPECT_GT(leftAtTheFall, 0) << "a lost level has zombies left";

  // The pause key, or a phone's page going hidden, leaves an end screen as it is: there is no
  // play to hold, and the pause panel would stand over TRY AGAIN.
  auto* buttons = level.tw.world().FindFirst<game::ButtonManager>();
  ASSERT_NE(buttons, nullptr);
  buttons->TogglePause();
  EXPECT_FALSE(buttons->Paused());
  EXPECT_TRUE(level.end->losePanel->ActiveInHierarchy());
}

}  // namespace
