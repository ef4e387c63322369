/*
 * Follows coins from payment to balance, counter and save in a headless world. A screen payment
 * adds to the coin manager's balance at once and sends coins from a fixed ring flying to the money
 * panel, purely for show. A world coin lies beside its payer until the hero touches it, hops over,
 * and only then raises a screen payment. Both ways share the manager's increaseAmount, which has
 * to be written before the payment is raised because the event carries no amount. The balance
 * reaches the save store only when it is saved explicitly, and a stored one must be there before
 * the manager starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/physics/physics.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/ui/next_level_button.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/upgrades/generate_ui_money.h"
#include "game/upgrades/generate_world_money.h"
#include "game/upgrades/money_ui_feedback.h"
#include "game/waves/pool_manager.h"
#include "hud_scene.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Counts the screen payments raised, with the worth each one carried.
struct ScreenPayments {
  int count = 0;
  // Stays at -1 until a payment arrives, and also when no manager has been set to read the worth
  // from.
  float lastWorth = -1;
  game::CoinManager* coins = nullptr;
  ScreenPayments() {
    game::GameEvents::Current().OnCollectMoneyUI.Subscribe(this, &ScreenPayments::On);
  }
  ~ScreenPayments() {
    game::GameEvents::Current().OnCollectMoneyUI.Unsubscribe(this, &ScreenPayments::On);
  }
  // The subscription is tied to this object's address, so a copy would unsubscribe something that
  // never subscribed.
  ScreenPayments(const ScreenPayments&) = delete;
  ScreenPayments& operator=(const ScreenPayments&) = delete;
  void On(Vec3, bool) {
    ++count;
    lastWorth = coins ? coins->increaseAmount : -1;
  }
};

// The HUD's UI root with the coin counter at its place, the money panel at the counter owning
// `poolSize` screen coins, the coin manager, and a world coin template.
struct CoinScene {
  // Builds the scene in dependency order: the stored balance first, since the manager loads it on
  // starting, then the templates, the HUD and last the economy. A negative `stored` leaves the
  // save store untouched, which is how a first start is played.
  explicit CoinScene(int poolSize = 20, float stored = -1) {
    if (stored >= 0) engine::SaveStore::Current().SetInt("Coin", static_cast<int>(stored));
    screenCoin = SceneObject::CreateDetached("ScreenCoin");
    screenCoin->Add<engine::UIRect>();
    screenCoin->Add<game::MoneyUIFeedback>();
    worldCoin = SceneObject::CreateDetached("WorldCoin");
    auto& trigger = worldCoin->Add<engine::SphereCollider>();
    trigger.isTrigger = true;
    worldCoin->Add<game::CoinMovement>();

    auto root = test::MakeHudRoot();
    // The child numbers here and below follow the order in which MakeHudRoot builds its panels; a
    // change there would put the counter and the money panel in the wrong places.
    engine::Transform& panels = root->transform().Child(2);
    SceneObject& counter = panels.Child(1).object();
    test::AddChild(counter, "CoinIcon");
    text = &test::AddUi<engine::UIText>(counter, "CoinText");
    SceneObject& panel = panels.Child(2).object();
    // The place the screen coins fly to; the flight test checks against these numbers.
    panel.transform().SetPosition({980, 1860, 0});
    money = &panel.Add<game::GenerateUIMoney>();
    money->MoneyPrefab = {screenCoin.get(), "screen coin"};
    money->poolSize = poolSize;
    // The root joins the world only after the prefab and pool size are set, because the ring of
    // coins is made once and does not grow later.
    run.world().Adopt(std::move(root));

    SceneObject& economy = run.world().CreateObject("Economy");
    coins = &economy.Add<game::CoinManager>();
    world = &economy.Add<game::GenerateWorldMoney>();
    world->CoinPrefab = {worldCoin.get(), "world coin"};
    payments.coins = coins;
    run.Step(1);
  }

  // A ring coin counts as flying while it is active; landing switches it off and leaves it in the
  // ring.
  int FlyingCoins() const {
    int n = 0;
    for (const auto& c : money->moneyInPool)
      if (c && c->ActiveSelf()) ++n;
    return n;
  }
  // Looks only at active objects at the root of the world, so a coin put back under its pool is
  // not counted. The pointers hold only as long as the coins do.
  std::vector<game::CoinMovement*> WorldCoins() {
    std::vector<game::CoinMovement*> found;
    for (const auto& r : run.world().Roots())
      if (auto* c = r->Get<game::CoinMovement>(); c && r->ActiveSelf()) found.push_back(c);
    return found;
  }
  SceneObject& Hero(Vec3 at) {
    SceneObject& hero = run.world().CreateObject("Hero");
    // Coins tell the hero by layer: a collider on layer 6 is ignored in the pickup test, while
    // this one is accepted.
    hero.SetLayer(7);
    hero.Add<engine::SphereCollider>();
    hero.transform().SetPosition(at);
    return hero;
  }
  void Pay(float worth, bool multiple = false) {
    // Written before the event is raised, since whoever handles the payment reads the worth from
    // the manager at that moment.
    coins->increaseAmount = worth;
    game::EventManager::Invoke_OnCollectMoneyUI({0, 0, 0}, multiple);
  }

  test::TestWorld run;
  std::unique_ptr<SceneObject> screenCoin, worldCoin;
  engine::UIText* text = nullptr;
  game::GenerateUIMoney* money = nullptr;
  game::CoinManager* coins = nullptr;
  game::GenerateWorldMoney* world = nullptr;
  // Declared last, so it is destroyed first and unsubscribes while the test world still exists.
  ScreenPayments payments;
};

TEST(CoinBalance, AFirstStartShowsZeroAndAStoredBalanceIsLoaded) {
  {
    CoinScene first;
    EXPECT_FLOAT_EQ(first.coins->mainCurrentCoin, 0);
    EXPECT_EQ(first.text->Text(), "0");
  }
  CoinScene again(20, 125);
  EXPECT_FLOAT_EQ(again.coins->mainCurrentCoin, 125);
  EXPECT_EQ(again.text->Text(), "125");
}

TEST(CoinBalance, AFractionalBalanceShowsAndStoresItsWholePart) {
  struct Case {
    float balance;
    const char* shown;
    int stored;
  };
  // The fraction is cut off toward zero, not rounded or floored: 12.7 gives 12, 0.99 gives 0, and
  // -3.5 gives -3 where a floor would give -4.
  for (Case c : {Case{12.7f, "12", 12}, Case{0.99f, "0", 0}, Case{-3.5f, "-3", -3}}) {
    SCOPED_TRACE(c.balance);
    CoinScene scene;
    scene.coins->mainCurrentCoin = c.balance;
    scene.coins->ShowBalance();
    EXPECT_EQ(scene.text->Text(), c.shown);
    scene.coins->SaveGold();
    // The fallback of 999 matches no case, so a balance that was never stored fails the check.
    EXPECT_EQ(engine::SaveStore::Current().GetInt("Coin", 999), c.stored);
  }
}

TEST(CoinBalance, OnlyMovingOnToTheNextLevelStoresTheBalance) {
  CoinScene scene;
  scene.Pay(40.5f);
  // Long enough for the coin to land, so neither the payment nor the arrival can have stored
  // anything when the key is looked for.
  scene.run.StepSeconds(2);
  EXPECT_FALSE(engine::SaveStore::Current().HasKey("Coin"));
  SceneObject& button = scene.run.world().CreateObject("Next");
  button.Add<game::NextLevelButton>().NextLevel();
  EXPECT_EQ(engine::SaveStore::Current().GetInt("Coin"), 40);
}

TEST(ScreenCoins, APaymentRaisesTheCounterAtOnceAndTheArrivalChangesNothing) {
  CoinScene scene;
  scene.Pay(5);
  EXPECT_EQ(scene.text->Text(), "5");
  EXPECT_EQ(scene.FlyingCoins(), 1);
  // The coin is still in the air at 0.4 s and has landed by 0.9 s. The counter reads 5 throughout,
  // so the money comes from the payment and not from the landing.
  scene.run.StepSeconds(0.4f);
  EXPECT_EQ(scene.FlyingCoins(), 1);
  EXPECT_EQ(scene.text->Text(), "5");
  scene.run.StepSeconds(0.5f);
  EXPECT_EQ(scene.FlyingCoins(), 0);
  EXPECT_EQ(scene.text->Text(), "5");
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 5);
}

TEST(ScreenCoins, ACoinFliesFromThePayerToTheMoneyPanelAndTurnsUpright) {
  CoinScene scene;
  SceneObject& coin = *scene.money->moneyInPool[0];
  // Tilted by a quarter turn so that the flight has something to straighten; near the end the
  // angle must be back at 0.
  coin.transform().SetEulerAngles({0, 0, 90});
  scene.coins->increaseAmount = 1;
  game::EventManager::Invoke_OnCollectMoneyUI({200, 300, 7}, false);
  EXPECT_FLOAT_EQ(coin.transform().Position().z, 7);  // no camera: the point as given
  scene.run.Step(1);
  // The payer's depth of 7 is dropped as soon as the flight takes over, leaving the coin in the
  // plane of the screen.
  EXPECT_FLOAT_EQ(coin.transform().Position().z, 0);
  scene.run.StepSeconds(0.75f);
  ASSERT_TRUE(coin.ActiveSelf());
  Vec3 nearly = coin.transform().Position();
  EXPECT_NEAR(nearly.x, 980, 5);
  EXPECT_NEAR(nearly.y, 1860, 5);
  EXPECT_NEAR(coin.transform().EulerAngles().z, 0, 1);
}

TEST(ScreenCoins, AMultiplePaymentShowsSixCoinsAndAddsSixTimesTheWorth) {
  CoinScene scene;
  scene.Pay(3, true);
  EXPECT_EQ(scene.FlyingCoins(), 6);
  // Six coins worth 3 each make 18.
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 18);
  EXPECT_EQ(scene.text->Text(), "18");

  // The same number sets both the coins shown and the times the worth is added, so 0 adds nothing
  // and the balance stays at 18.
  scene.money->multipleCoinSize = 0;
  scene.Pay(3, true);
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 18);
}

TEST(ScreenCoins, APaymentLargerThanTheRingStillCountsInFull) {
  CoinScene scene(2);
  scene.Pay(4, true);
  // Six coins are asked of a ring of two, so each is used more than once, yet the balance grows by
  // the full 6 x 4 = 24.
  EXPECT_EQ(scene.FlyingCoins(), 2);  // coins still flying are handed out again
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 24);
  scene.Pay(1);
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 25);
  scene.run.StepSeconds(1);
  EXPECT_EQ(scene.FlyingCoins(), 0);
  EXPECT_EQ(scene.text->Text(), "25");
}

TEST(ScreenCoins, TheRingIsMadeOnceAsChildrenOfTheMoneyPanel) {
  CoinScene scene(3);
  ASSERT_EQ(scene.money->moneyInPool.size(), 3u);
  for (const auto& coin : scene.money->moneyInPool) {
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(coin->transform().Parent(), &scene.money->transform());
  }
  // Five payments go round a ring of three, and no extra coin is made.
  for (int i = 0; i < 5; ++i) scene.Pay(1);
  EXPECT_EQ(scene.money->moneyInPool.size(), 3u);
}

TEST(WorldCoins, ACoinDropsBesideThePayerAndSpinsUntilTheLevelEnds) {
  CoinScene scene;
  game::EventManager::Invoke_OnCollectMoneyWorld({4, 0.3f, -2});
  auto dropped = scene.WorldCoins();
  ASSERT_EQ(dropped.size(), 1u);
  engine::Transform& coin = dropped[0]->transform();
  // The height is fixed at 2.5 and does not follow the payer, who stands at 0.3.
  EXPECT_FLOAT_EQ(coin.Position().y, 2.5f);
  scene.run.StepSeconds(0.6f);
  Vec3 landed = coin.Position();
  EXPECT_FLOAT_EQ(landed.y, 2.5f);
  // The coin lands at most 3 m from the payer on each axis; the extra 0.001 absorbs float
  // rounding.
  EXPECT_LE(std::abs(landed.x - 4), 3.001f);
  EXPECT_LE(std::abs(landed.z + 2), 3.001f);
  // Half a turn every half second, always the same way round, for as long as nobody comes.
  float before = coin.EulerAngles().y;
  scene.run.StepSeconds(0.25f);
  // Folds the difference into -180 to 180, so passing 360 does no harm: from 350 to 80 is -270,
  // which becomes 90.
  float quarterTurn = std::remainder(coin.EulerAngles().y - before, 360.f);
  EXPECT_NEAR(std::abs(quarterTurn), 90, 8);
  scene.run.StepSeconds(30);
  EXPECT_EQ(scene.WorldCoins().size(), 1u);
  EXPECT_EQ(coin.Position(), landed);
}

TEST(WorldCoins, TheHeroPicksACoinUpAndItPaysTheWorthWrittenLast) {
  CoinScene scene;
  scene.coins->increaseAmount = 5;  // the ally's worth when it took its zombie down
  game::EventManager::Invoke_OnCollectMoneyWorld({0, 0, 0});
  scene.run.StepSeconds(1);
  game::CoinMovement& coin = *scene.WorldCoins().at(0);
  // The coin keeps no worth of its own: dropped when the amount was 5, it pays the 8 found when it
  // reaches the hero.
  scene.coins->increaseAmount = 8;  // another payer since

  SceneObject& zombie = scene.run.world().CreateObject("Zombie");
  zombie.SetLayer(6);
  // Contacts are raised by hand, so neither the zombie nor the hero has to stand on the coin.
  coin.OnTriggerEnter(zombie.Add<engine::SphereCollider>());
  scene.run.StepSeconds(1);
  EXPECT_EQ(scene.payments.count, 0);  // only the hero picks coins up

  SceneObject& hero = scene.Hero({6, 0, 6});
  coin.OnTriggerEnter(*hero.Get<engine::Collider>());
  coin.OnTriggerEnter(*hero.Get<engine::Collider>());  // touched again while hopping over
  // The hop is still under way at 0.3 s and over by 0.6 s, and the payment comes only at its end.
  scene.run.StepSeconds(0.3f);
  EXPECT_EQ(scene.payments.count, 0);
  scene.run.StepSeconds(0.3f);
  EXPECT_EQ(scene.payments.count, 1);
  EXPECT_FLOAT_EQ(scene.payments.lastWorth, 8);
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 8);
  scene.run.Step(1);
  EXPECT_TRUE(scene.WorldCoins().empty());
  // Time enough for the second touch to have paid as well, had it started a hop of its own.
  scene.run.StepSeconds(1);
  EXPECT_EQ(scene.payments.count, 1);
}

TEST(WorldCoins, ACoinGoneWhileHoppingOntoTheHeroPaysNothing) {
  CoinScene scene;
  scene.coins->increaseAmount = 5;
  game::EventManager::Invoke_OnCollectMoneyWorld({0, 0, 0});
  scene.run.StepSeconds(1);
  game::CoinMovement& coin = *scene.WorldCoins().at(0);
  coin.OnTriggerEnter(*scene.Hero({1, 0, 1}).Get<engine::Collider>());
  scene.run.StepSeconds(0.2f);
  // At 0.2 s the coin is still in mid-hop; destroying it must also end the hop, so that no payment
  // follows.
  engine::Destroy(coin.object());  // the level goes, as a reload does
  scene.run.StepSeconds(1);
  EXPECT_EQ(scene.payments.count, 0);
  EXPECT_FLOAT_EQ(scene.coins->mainCurrentCoin, 0);
}

TEST(WorldCoins, PooledCoinsGoBackToThePoolAndDropAgain) {
  CoinScene scene;
  auto pools = SceneObject::CreateDetached("Pools");
  auto& pool = pools->Add<game::PoolManager>();
  // The pool is given the very prefab the world coins are made from, which is how a finished coin
  // finds its way back there.
  pool.ObjectsToPool = {scene.world->CoinPrefab};
  pool.spawnCount = 2;
  scene.run.world().Adopt(std::move(pools));
  scene.coins->increaseAmount = 2;
  game::EventManager::Invoke_OnCollectMoneyWorld({0, 0, 0});
  scene.run.StepSeconds(1);
  game::CoinMovement* coin = scene.WorldCoins().at(0);
  coin->OnTriggerEnter(*scene.Hero({0, 0, 0}).Get<engine::Collider>());
  scene.run.StepSeconds(0.6f);
  EXPECT_EQ(scene.payments.count, 1);
  // Unlike a coin without a pool, this one survives its pickup, switched off and placed under the
  // pool, so the pointer stays good.
  EXPECT_FALSE(coin->object().ActiveSelf());
  EXPECT_EQ(coin->transform().Parent(), &pool.transform());

  game::EventManager::Invoke_OnCollectMoneyWorld({10, 0, 10});
  // Two drops from a pool filled with two call for the used coin as well, so its picked-up mark
  // must have been cleared or nobody could take it again.
  game::EventManager::Invoke_OnCollectMoneyWorld({10, 0, 10});
  auto again = scene.WorldCoins();
  ASSERT_EQ(again.size(), 2u);
  for (auto* c : again) {
    EXPECT_FALSE(c->PickedUp());
    EXPECT_FLOAT_EQ(c->transform().Position().y, 2.5f);
  }
}

// A saved balance outside what the game keeps exactly is brought back into it with one warning:
// below 0 it is 0, above 2^24 a float would round coins away, so it stops there; and earnings
// at the top are kept to the coin until it.
TEST(CoinBalance, ASavedBalanceOutsideTheKeptRangeIsClampedWithOneWarning) {
  struct Case {
    int saved;
    float loaded;
    bool warned;
  } cases[] = {{123, 123, false},
               {-40, 0, true},
               {16777216, 16777216, false},
               {2147483647, game::CoinManager::kMaxBalance, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    test::TestWorld tw;
    // Saved before the manager is created, because the balance is read and clamped when it starts.
    engine::SaveStore::Current().SetInt(game::CoinManager::kSaveKey, c.saved);
    auto& coins = tw.world().CreateObject("Coins").Add<game::CoinManager>();
    tw.Step();
    EXPECT_EQ(coins.mainCurrentCoin, c.loaded);
    int warnings = 0;
    for (const std::string& line : tw.LogLines())
      warnings += line.find("coin balance") != std::string::npos;
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
  }
  test::TestWorld tw;
  // Starts 16 below the limit: the first 10 fits and gives 16777210, the second would give
  // 16777220 and is held at 16777216.
  engine::SaveStore::Current().SetInt(game::CoinManager::kSaveKey, 16777200);
  auto& coins = tw.world().CreateObject("Coins").Add<game::CoinManager>();
  tw.Step();
  coins.increaseAmount = 10;
  coins.AddCoin();
  EXPECT_EQ(coins.TruncatedBalance(), 16777210);
  coins.AddCoin();
  EXPECT_EQ(coins.TruncatedBalance(), 16777216);
}

}  // namespace
