// The upgrade panel as the shipped levels build it: every claw's rows of level pips, one pip for
// each size and each reach level the claw has, stand on the claw's white card, clear of its
// rounded corners, at a narrow phone's size and at full size.
#include <gtest/gtest.h>

#include <string>

#include "app/level_start.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec2;

TEST(UpgradePanelLayout, EveryLevelPipStandsOnItsClawsCard) {
  test::TestWorld run(test::RepoContent());
  // Level 3 offers all three claws.
  ASSERT_TRUE(app::LoadLevel(run.world(), 3, app::LevelEntry::Direct));
  run.Step(2);
  engine::CurrentWorld current(run.world());
  auto* ui = run.world().FindFirst<game::UIManager>();
  auto* catalogue = game::ClawUpgradeManager::Instance();
  ASSERT_TRUE(ui && catalogue);
  ui->OpenUpgradePanel();
  run.Step(30);
  engine::Transform& panel = ui->upgradePanelGameObject->transform();
  auto& service = run.world().GetService<engine::UiService>();
  for (Vec2 screen : {Vec2(540, 960), Vec2(1080, 1920)}) {
    service.SetScreenSize(screen);
    service.BuildDrawList();
    // The card's corners are rounded: a pip at its very edge would stand off the white.
    const float margin = 12 * service.CanvasScale();
    for (size_t claw = 0; claw < 3; ++claw) {
      engine::Transform& card = panel.Child(game::ClawUpgradeManager::kFirstCard + claw);
      const engine::ScreenRect white =
          card.Child(0).Child(0).object().Get<engine::UIRect>()->GetScreenRect();
      const struct {
        size_t child;
        size_t levels;
        const char* name;
      } rows[] = {
          {game::ClawUpgradeManager::kSizePips, catalogue->Claw(claw)->SizeList.size(), "size"},
          {game::ClawUpgradeManager::kReachPips, catalogue->Claw(claw)->LengthList.size(), "reach"},
      };
      for (const auto& row : rows) {
        engine::Transform& pips = card.Child(row.child);
        ASSERT_EQ(pips.ChildCount(), row.levels) << "claw " << claw << " " << row.name;
        for (size_t i = 0; i < pips.ChildCount(); ++i) {
          const engine::ScreenRect pip =
              pips.Child(i).object().Get<engine::UIRect>()->GetScreenRect();
          const std::string where = "claw " + std::to_string(claw) + " " + row.name + " pip " +
                                    std::to_string(i) + " at " + std::to_string(int(screen.x));
          EXPECT_GE(pip.min.x, white.min.x + margin) << where;
          EXPECT_LE(pip.max.x, white.max.x - margin) << where;
          EXPECT_GE(pip.min.y, white.min.y) << where;
          EXPECT_LE(pip.max.y, white.max.y) << where;
        }
      }
    }
  }
  engine::Time::SetScale(1);
}

}  // namespace
