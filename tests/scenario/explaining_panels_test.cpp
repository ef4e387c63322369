// The panels and places that explain: the coins still needed under the upgrade hint, what each
// upgrade button buys, and the hospital's door showing the way in while the hero carries a catch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "engine/view/camera.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/ui/aim_ring.h"
#include "game/ui/coins_needed_line.h"
#include "game/ui/door_guide.h"
#include "game/ui/threat_arrows.h"
#include "game/ui/upgrade_details.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

TEST(CoinsNeededLine, SaysHowManyCoinsTheBalanceLacks) {
  struct Case {
    int balance, price;
    const char* line;
  } cases[] = {{10, 25, "15 more coins needed"},
               {24, 25, "1 more coin needed"},
               {0, 25, "25 more coins needed"},
               {25, 25, ""},
               {40, 25, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(game::CoinsNeededLine::LineFor(c.balance, c.price), c.line) << c.balance;
}

TEST(UpgradeDetails, WriteTheValueBeforeAndAfterAndThePrice) {
  std::string line;
  float next = 5.75f;
  game::UpgradeDetails::Line(line, 5, &next, 25);
  EXPECT_EQ(line, "5.0\u21925.8 m \u00b7 25");
  game::UpgradeDetails::Line(line, 7.5f, nullptr, 60);
  EXPECT_EQ(line, "7.5 m \u00b7 TOP") << "the top of the ladder has no after";
}

TEST(UpgradeDetails, TheButtonsOfALevelSayWhatTheyBuy) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 3));
  auto* details = tw.world().FindFirst<game::UpgradeDetails>();
  auto* aim = tw.world().FindFirst<game::AimRing>();
  auto* catalogue = game::ClawUpgradeManager::Instance();
  ASSERT_TRUE(details && aim && catalogue);
  tw.Step(1);
  game::UpgradeableObject* ladder = catalogue->Claw(0);
  const game::DefaultGrappler* claw = aim->claws[0].Get();
  ASSERT_TRUE(ladder && claw);
  std::string expected;
  // The grip is the grab's radius at this size level and the next.
  float next = claw->grabRadius * ladder->SizeList[1];
  game::UpgradeDetails::Line(expected, claw->grabRadius * ladder->SizeList[0], &next,
                             catalogue->GetUpgradeCost());
  EXPECT_EQ(details->sizeDetails[0]->Text(), expected);
  // The reach is how far out the claw shuts, and a REACH level puts it farther.
  float now = aim->ReachAt(*claw, ladder->LengthList[0]).value_or(0);
  float after = aim->ReachAt(*claw, ladder->LengthList[1]).value_or(0);
  EXPECT_GT(after, now);
  game::UpgradeDetails::Line(expected, now, &after, catalogue->GetUpgradeCost());
  EXPECT_EQ(details->reachDetails[0]->Text(), expected);
  // The claws share one throw: a claw out of the hand (its arm left in whatever pose it was
  // switched off in) reads the same reach as the one in it.
  catalogue->ClawTypeChange(game::ClawType::Ice);
  tw.Step(2);
  for (size_t k = 1; k < details->reachDetails.size(); ++k)
    EXPECT_EQ(details->reachDetails[k]->Text(), details->reachDetails[0]->Text()) << "claw " << k;
  // A bought level moves the line on.
  ladder->SizeUpgrade();
  tw.Step(1);
  EXPECT_NE(details->sizeDetails[0]->Text().substr(0, 3), expected.substr(0, 3));
}

TEST(DoorGuide, ShowsTheWayInOnlyWhileTheHeroCarriesACatch) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 1));
  auto* door = tw.world().FindFirst<game::DoorGuide>();
  auto* grabs = game::GrabManager::Instance();
  ASSERT_TRUE(door && grabs);
  tw.Step(1);
  EXPECT_FALSE(door->Shown()) << "an empty claw needs no door";
  auto* spawner = game::SpawnManager::Instance();
  ASSERT_TRUE(tw.StepUntil([&] { return !spawner->WaveEnemies().empty(); }, 60 * 30));
  game::EnemyStateMachine* zombie = spawner->WaveEnemies().front().Get();
  ASSERT_NE(zombie, nullptr);
  grabs->GrabEnemy(*zombie);
  tw.Step(1);
  EXPECT_TRUE(door->Shown());
  // Out of the picture, an arrow at the screen's edge points the way; in it, none.
  auto& ui = tw.world().GetService<engine::UiService>();
  auto outside = [&] {
    engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(door->transform().Position() +
                                                                engine::Vec3(0, 1, 0));
    return s.z <= 0 || game::ThreatArrows::Outside(ui.ScreenSize(), {s.x, s.y}) > 0;
  };
  EXPECT_EQ(door->EdgeArrowShown(), outside());
  bool sawOut = outside(), sawIn = !outside();
  auto* hero = tw.world().FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  for (engine::Vec3 at :
       {engine::Vec3(0, 0, 20), door->transform().Position() + engine::Vec3(0, 0, 4)}) {
    hero->transform().SetPosition(at);
    tw.Step(60);
    EXPECT_EQ(door->EdgeArrowShown(), outside()) << at.x << ", " << at.z;
    (outside() ? sawOut : sawIn) = true;
  }
  EXPECT_TRUE(sawOut && sawIn) << "the door seen both in and out of the picture";
  grabs->ResetGrabList();
  tw.Step(1);
  EXPECT_FALSE(door->Shown()) << "gone once the claw is empty";
  EXPECT_FALSE(door->EdgeArrowShown());
}

}  // namespace
