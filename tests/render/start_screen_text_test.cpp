// The start screen's words as a phone shows them: laid out by the real font, every line of the
// start panel keeps clear of the screen's side edges on a narrow phone, a tall one and a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/ui/game_type_text_changer.h"
#include "game/ui/ui_manager.h"
#include "render/font.h"
#include "tests/support/test_world.h"

namespace {

TEST(StartScreenText, EveryLineKeepsAMarginToTheScreenEdges) {
  render::Atlas atlas;
  std::string error;
  auto font = render::Font::Load(render::kDefaultFontPath, atlas, &error);
  if (!font) GTEST_SKIP() << error;
  test::TestWorld run(test::RepoContent());
  ASSERT_TRUE(app::LoadLevel(run.world(), 1));
  run.Step(2);
  auto* ui = run.world().FindFirst<game::UIManager>();
  ASSERT_NE(ui, nullptr);
  engine::SceneObject* panel = ui->startPanelGameObject.Get();
  ASSERT_TRUE(panel && panel->ActiveInHierarchy());
  auto* changer = run.world().FindFirst<game::GameTypeTextChanger>();
  ASSERT_NE(changer, nullptr);
  ASSERT_TRUE(changer->text);
  auto& service = run.world().GetService<engine::UiService>();
  // Both game types' subtitles, whichever the level shows.
  for (const std::string& subtitle : {changer->grabEnabledText, changer->grabDisabledText}) {
    changer->text->SetText(subtitle);
    for (engine::Vec2 screen :
         {engine::Vec2(540, 960), engine::Vec2(540, 1170), engine::Vec2(768, 1024)}) {
      service.SetScreenSize(screen);
      const engine::DrawList& list = service.BuildDrawList();
      // A phone's rounded corners and a thumb's grip take about this much of each side.
      const float margin = 0.06f * screen.x;
      int lines = 0;
      for (const engine::DrawItem& item : list.items) {
        if (item.kind != engine::DrawItem::Kind::Text || item.text.empty() || !item.source ||
            !item.source->transform().IsChildOf(panel->transform()))
          continue;
        ++lines;
        float width = font->LineWidth(item.text, item.fontSize);
        float centre = item.rect.Center().x;
        EXPECT_GE(centre - width / 2, margin)
            << "\"" << item.text << "\" at " << screen.x << " x " << screen.y;
        EXPECT_LE(centre + width / 2, screen.x - margin)
            << "\"" << item.text << "\" at " << screen.x << " x " << screen.y;
      }
      EXPECT_GE(lines, 2) << "the start panel's title and subtitle";
    }
  }
}

}  // namespace
