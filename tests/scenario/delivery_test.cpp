// The third level played by the scripted player with its claw: it carries what it catches into
// the hospital, the patients come out as allies that take zombies down, the world coins they
// drop are picked up, and the balance rises with every payment.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/ui/ui_text.h"
#include "game/core/event_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/landmark/hospital.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "tests/support/test_world.h"

namespace {

// What the level's events say happened.
struct Tally {
  int worldCoins = 0, screenCoins = 0, progress = 0;
  Tally() {
    game::EventManager::OnCollectMoneyWorld.Subscribe(this, &Tally::World);
    game::EventManager::OnCollectMoneyUI.Subscribe(this, &Tally::Screen);
    game::EventManager::OnLevelProgres.Subscribe(this, &Tally::Progress);
  }
  ~Tally() {
    game::EventManager::OnCollectMoneyWorld.Unsubscribe(this, &Tally::World);
    game::EventManager::OnCollectMoneyUI.Unsubscribe(this, &Tally::Screen);
    game::EventManager::OnLevelProgres.Unsubscribe(this, &Tally::Progress);
  }
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;
  void World(engine::Vec3) { ++worldCoins; }
  void Screen(engine::Vec3, bool) { ++screenCoins; }
  void Progress() { ++progress; }
};

TEST(Delivery, TheScriptedPlayerDeliversAndTheAlliesAndCoinsFollow) {
  test::TestWorld tw(test::RepoContent());
  app::Options options;
  options.autoThrow = true;
  options.level = 3;
  app::EnterLevel(tw.world(), 3);
  app::ScriptedPlayer player(tw.world(), options);
  Tally tally;

  std::set<game::EnemyStateMachine*> allies;
  int patientsSeen = 0, coinsPickedUp = 0;
  float lowestBalance = 1e9f, balance = 0;
  std::set<game::CoinMovement*> picking;
  for (int frame = 0; frame < 3600 && !player.Finished(); ++frame) {
    player.BeforeFrame();
    tw.Step();
    auto* hospital = tw.world().FindFirst<game::Hospital>();
    if (hospital) patientsSeen = std::max(patientsSeen, static_cast<int>(hospital->Waiting()));
    std::vector<game::EnemyStateMachine*> enemies;
    tw.world().FindAll<game::EnemyStateMachine>(enemies);
    for (auto* e : enemies)
      if (e->currentState == &e->healed) allies.insert(e);
    std::vector<game::CoinMovement*> coins;
    tw.world().FindAll<game::CoinMovement>(coins);
    for (auto* c : coins)
      if (c->PickedUp() && picking.insert(c).second) ++coinsPickedUp;
    if (auto* wallet = game::CoinManager::Instance()) {
      balance = wallet->mainCurrentCoin;
      if (frame > 120) lowestBalance = std::min(lowestBalance, balance);
    }
  }

  EXPECT_GE(patientsSeen, 1) << "no catch was delivered to the hospital";
  EXPECT_GE(allies.size(), 1u) << "no ally came out";
  EXPECT_GE(tally.worldCoins, 1) << "no ally took a zombie down";
  EXPECT_GE(coinsPickedUp, 1) << "no world coin was picked up";
  EXPECT_GT(balance, 0);
  EXPECT_GT(balance, lowestBalance);
  auto* wallet = game::CoinManager::Instance();
  ASSERT_NE(wallet, nullptr);
  ASSERT_TRUE(wallet->CoinText);
  EXPECT_EQ(wallet->CoinText->Text(), std::to_string(wallet->TruncatedBalance()));
}

}  // namespace
