// The upgrade pad and the claw change pad of a shipped level, stood on and tapped as a player
// does: what the panels give back, which claw shows and whether it throws.
#include <gtest/gtest.h>

#include <string>

#include "app/level_start.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/i_grappler.h"
#include "game/grappler/upgradeable_object.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "tests/support/test_world.h"

namespace {

using M = game::ClawUpgradeManager;

// Level 3 (every claw on offer), started, with the hero put where a test wants it.
struct PadLevel {
  PadLevel() : tw(test::RepoContent()) {}
  bool Start() {
    if (!app::StartLevel(tw.world(), 3)) return false;
    hero = tw.world().FindWithTag("Player");
    catalogue = M::Instance();
    coins = game::CoinManager::Instance();
    upgradePad = tw.world().FindFirst<game::UpgradeStation>();
    changePad = tw.world().FindFirst<game::ClawChangeStation>();
    return hero && catalogue && coins && upgradePad && changePad;
  }
  // Frames with the hero standing at `at` and no finger on the screen.
  void StandAt(const engine::Vec3& at, int frames) {
    for (int i = 0; i < frames; ++i) {
      hero->transform().SetPosition(at);
      tw.Step();
    }
  }
  // Stands on the pad until its panel has slid in (and slowed or stopped the game).
  bool StandUntilOpen(const engine::Vec3& pad, engine::SceneObject* panel) {
    for (int i = 0; i < 600; ++i) {
      if (panel->ActiveSelf() && engine::Time::Scale() < 1) return true;
      StandAt(pad, 1);
    }
    return false;
  }
  // A finger's tap on a button of the panel, taken by the next frame.
  bool TapChild(engine::SceneObject* panel, size_t child) {
    engine::SceneObject& o = panel->transform().Child(child).object();
    auto& ui = tw.world().GetService<engine::UiService>();
    ui.Layout();
    engine::Vec2 centre = o.Get<engine::UIRect>()->GetScreenRect().Center();
    if (ui.ButtonAt(centre) != o.Get<engine::UIButton>()) return false;
    tw.Tap(centre);
    return true;
  }
  // A lift of the finger over the arena, away from every button.
  void LiftOverTheArena() { tw.Tap({tw.ScreenCentre().x, tw.ScreenCentre().y * 0.8f}); }
  game::GrapplerController* ClawInHand() {
    return tw.world().FindFirst<game::GrapplerController>();
  }

  test::TestWorld tw;
  engine::SceneObject* hero = nullptr;
  M* catalogue = nullptr;
  game::CoinManager* coins = nullptr;
  game::UpgradeStation* upgradePad = nullptr;
  game::ClawChangeStation* changePad = nullptr;
};

// DONE and BACK both leave the panel; without a choice neither keeps the price: it goes back to
// the balance, the pad asks for it again, and the top bar that hid while paying comes back.
TEST(Pads, LeavingTheUpgradePanelWithoutAChoiceGivesThePriceBack) {
  for (size_t button : {M::kDoneButton, M::kBackButton}) {
    SCOPED_TRACE(button == M::kDoneButton ? "DONE" : "BACK");
    PadLevel l;
    ASSERT_TRUE(l.Start());
    l.coins->mainCurrentCoin = 100;
    const int price = l.catalogue->GetUpgradeCost();
    engine::SceneObject* panel = l.catalogue->UpgradePanel.Get();
    ASSERT_TRUE(l.StandUntilOpen(l.upgradePad->transform().Position(), panel));
    EXPECT_FLOAT_EQ(l.coins->mainCurrentCoin, 100.f - static_cast<float>(price));
    ASSERT_TRUE(l.TapChild(panel, button));
    l.StandAt(l.upgradePad->transform().Position(), 90);

    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
    EXPECT_FLOAT_EQ(l.coins->mainCurrentCoin, 100);
    EXPECT_FLOAT_EQ(l.upgradePad->currentUpgradeCount, static_cast<float>(price));
    ASSERT_TRUE(l.upgradePad->UpgradeText);
    EXPECT_EQ(l.upgradePad->UpgradeText->Text(), std::to_string(price));
    auto* hud = l.tw.world().FindFirst<game::UIManager>();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->transform().Child(0).Child(0).object().ActiveSelf()) << "the top bar";
    // Nothing was bought: every claw is where it started.
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(l.catalogue->Claw(k)->currentSizeLevel, 0);
      EXPECT_EQ(l.catalogue->Claw(k)->currentLengthLevel, 0);
    }
  }
}

// A level that ends while a station's panel is open closes it, as BACK does, before the end panel
// comes: an upgrade panel under NEXT LEVEL has nothing left to buy for.
TEST(Pads, AWinClosesAnOpenStationPanelAndGivesThePriceBack) {
  PadLevel l;
  ASSERT_TRUE(l.Start());
  l.coins->mainCurrentCoin = 100;
  engine::SceneObject* panel = l.catalogue->UpgradePanel.Get();
  ASSERT_TRUE(l.StandUntilOpen(l.upgradePad->transform().Position(), panel));
  game::GameManager::SetGameState(game::GameState::win);
  l.StandAt(l.upgradePad->transform().Position(), 90);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FLOAT_EQ(engine::Time::Scale(), 1);
  EXPECT_FLOAT_EQ(l.coins->mainCurrentCoin, 100);
}

// A level that ends while the pad is still taking the coins stops the payment and gives back
// what it took: no price is left in a pad that can no longer open its panel.
TEST(Pads, AWinWhileThePadIsTakingCoinsGivesThemBack) {
  PadLevel l;
  ASSERT_TRUE(l.Start());
  l.coins->mainCurrentCoin = 100;
  const int price = l.catalogue->GetUpgradeCost();
  engine::SceneObject* panel = l.catalogue->UpgradePanel.Get();
  l.StandAt(l.upgradePad->transform().Position(), 12);
  ASSERT_LT(l.coins->mainCurrentCoin, 100.f) << "the payment is under way";
  ASSERT_FALSE(panel->ActiveSelf());
  game::GameManager::SetGameState(game::GameState::win);
  l.StandAt(l.upgradePad->transform().Position(), 120);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FLOAT_EQ(l.coins->mainCurrentCoin, 100);
  EXPECT_FLOAT_EQ(l.upgradePad->currentUpgradeCount, static_cast<float>(price));
}

// The claw picked on the claw change pad is taken up while the hero still stands there: it does
// not throw until the hero steps off, as the claw put down would not have.
TEST(Pads, NoClawThrowsOnTheClawChangePadAfterAChoice) {
  PadLevel l;
  ASSERT_TRUE(l.Start());
  engine::Vec3 pad = l.changePad->transform().Position();
  engine::SceneObject* panel = l.catalogue->ClawChangePanel.Get();
  ASSERT_TRUE(l.StandUntilOpen(pad, panel));
  ASSERT_TRUE(l.TapChild(panel, 2));  // Ice
  l.StandAt(pad, 150);                // the panel leaves and the cooldown of the start runs out
  ASSERT_EQ(l.catalogue->_clawType, game::ClawType::Ice);
  ASSERT_FALSE(panel->ActiveSelf());
  auto* ice = dynamic_cast<game::DefaultGrappler*>(l.ClawInHand()->Grappler());
  ASSERT_TRUE(ice);
  l.LiftOverTheArena();
  l.StandAt(pad, 5);
  EXPECT_FALSE(ice->throwed) << "thrown from the claw change pad";

  // Off the pad it throws.
  engine::Vec3 away = pad + engine::Vec3(0, 0, 6);
  l.StandAt(away, 30);
  l.LiftOverTheArena();
  l.StandAt(away, 5);
  EXPECT_TRUE(ice->throwed);
}

// A claw taken up in mid-level shows the size levels stored for it, not the size it was made at.
TEST(Pads, AClawTakenUpInMidLevelShowsItsOwnSize) {
  struct Case {
    const char* key;
    int level;
    size_t choice;  // the claw change panel's button, 1 + the claw's index
  };
  for (Case c : {Case{"IceSizeLevel", 4, 2}, Case{"MagnetSizeLevel", 2, 3}}) {
    SCOPED_TRACE(c.key);
    PadLevel l;
    engine::SaveStore::Current().SetInt(c.key, c.level);
    ASSERT_TRUE(l.Start());
    engine::SceneObject* panel = l.catalogue->ClawChangePanel.Get();
    ASSERT_TRUE(l.StandUntilOpen(l.changePad->transform().Position(), panel));
    ASSERT_TRUE(l.TapChild(panel, c.choice));
    l.StandAt(l.changePad->transform().Position(), 30);
    game::GrapplerController* claw = l.ClawInHand();
    ASSERT_EQ(claw->upgradeRespond, l.catalogue->Claw(c.choice - 1));
    float size = claw->upgradeRespond->SizeList[static_cast<size_t>(c.level)];
    EXPECT_FLOAT_EQ(claw->scaleLevel, size);
    engine::Transform* mount = claw->Grappler()->Claw()->transform().Parent();
    EXPECT_EQ(mount->LocalScale(), engine::Vec3(size, 1, size));
  }
}

}  // namespace
