// After the last level of the shipped campaign: its win panel says the campaign is done, and the
// next-level button starts it again from level 1 with the coins and the claws the player has.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplayer.h"
#include "app/finger.h"
#include "app/level_start.h"
#include "engine/motion/animation_controller.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/grappler/upgradeable_object.h"
#include "game/ui/unlock_controller.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kLastLevel = 10;

TEST(CampaignEnd, TheLastWinSaysSoAndPlaysOnFromLevelOneKeepingCoinsAndClaws) {
  test::TestWorld t(test::RepoContent());
  t.world().GetService<engine::UiService>().SetScreenSize({540, 960});
  t.world().GetService<engine::AnimationService>().SetDrawing(false);
  // A player who has come this far: the Ice claw in hand, wide and long.
  engine::SaveStore& save = engine::SaveStore::Current();
  save.SetInt("clawType", 1);
  save.SetInt("IceSizeLevel", 9);
  save.SetInt("IceLengthLevel", 2);
  save.SetInt("Coin", 40);
  app::EnterLevel(t.world(), kLastLevel);
  app::AutoplayOptions options;
  options.upgrades = false;
  options.campaign = true;
  app::Autoplayer player(t.world(), options);
  for (int i = 0; i < 60 * 600 && !player.Finished(); ++i) {
    player.BeforeFrame();
    t.world().Frame(1.f / 60.f);
  }
  ASSERT_STREQ(player.Outcome(), "win");
  ASSERT_EQ(t.world().ActiveSceneIndex(), kLastLevel);

  // The win panel and its line come up; the line says the campaign is over.
  auto* unlock = t.world().FindFirst<game::UnlockController>();
  ASSERT_NE(unlock, nullptr);
  for (int i = 0; i < 60 * 5 && !(unlock->NextButton && unlock->NextButton->ActiveInHierarchy());
       ++i)
    t.world().Frame(1.f / 60.f);
  engine::UIText* line = unlock->_nextLevelText.Get();
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->text.find("all ten levels"), std::string::npos) << line->text;
  EXPECT_NE(line->text.find("level 1"), std::string::npos) << line->text;

  float coins = game::CoinManager::Instance()->mainCurrentCoin;
  app::Finger finger(t.world());
  bool tapped = false;
  for (int i = 0; i < 60 * 10 && t.world().ActiveSceneIndex() != 1; ++i) {
    if (!tapped && unlock->NextButton) tapped = finger.TapButton(*unlock->NextButton.Get());
    t.world().Frame(1.f / 60.f);
  }
  ASSERT_TRUE(tapped);
  ASSERT_EQ(t.world().ActiveSceneIndex(), 1);
  t.world().Frame(1.f / 60.f);

  auto* catalogue = game::ClawUpgradeManager::Instance();
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->_clawType, game::ClawType::Ice);
  ASSERT_NE(catalogue->Claw(1), nullptr);
  EXPECT_EQ(catalogue->Claw(1)->currentSizeLevel, 9);
  EXPECT_EQ(catalogue->Claw(1)->currentLengthLevel, 2);
  EXPECT_FLOAT_EQ(game::CoinManager::Instance()->mainCurrentCoin, coins);
  EXPECT_EQ(save.GetInt("level", 0), 1);
}

}  // namespace
