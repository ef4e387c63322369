// The settings panel as a phone shows it, laid out by the real font: with the master, music and
// effects volumes each on a row of its own, every label stays inside its row (the volume labels
// between their - and + buttons), the rows keep apart and the card stays on the screen, on a
// narrow phone and a tall one. CLAWWARD_RENDER_TEST_PICTURES keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"
#include "game/ui/button_manager.h"
#include "game/ui/settings_panel.h"
#include "render/font.h"
#include "tests/render/render_fixture.h"
#include "tests/support/test_world.h"

namespace {

class SettingsPanelText : public render_test::RenderTest {};

TEST_F(SettingsPanelText, EveryRowFitsItsLabelAndTheRowsKeepApart) {
  render::Atlas atlas;
  std::string error;
  auto font = render::Font::Load(render::kDefaultFontPath, atlas, &error);
  if (!font) GTEST_SKIP() << error;
  test::TestWorld run(test::RepoContent());
  ASSERT_TRUE(app::LoadLevel(run.world(), 1));
  run.Step(2);
  auto* panel = run.world().FindFirst<game::SettingsPanel>();
  ASSERT_EQ(panel, nullptr) << "closed until asked for";
  auto* buttons = run.world().FindFirst<game::ButtonManager>();
  ASSERT_NE(buttons, nullptr);
  engine::Transform* root = buttons->object().transform().Find("SettingsPanel");
  ASSERT_NE(root, nullptr);
  root->object().SetActive(true);
  run.Step(1);
  // The longest texts the rows can show.
  panel = root->object().Get<game::SettingsPanel>();
  ASSERT_NE(panel, nullptr);
  panel->volumeText->SetText("VOLUME 100%");
  panel->musicText->SetText("MUSIC 100%");
  panel->effectsText->SetText("EFFECTS 100%");
  panel->vibrationText->SetText("VIBRATION: OFF");
  panel->reduceMotionText->SetText("REDUCE MOTION: OFF");
  auto& service = run.world().GetService<engine::UiService>();
  for (engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(1080, 1920)}) {
    service.SetScreenSize(screen);
    const engine::DrawList& list = service.BuildDrawList();
    // Every button of the panel (rows and the - and + of the volumes), apart from the closed
    // confirmation: on the screen, and clear of each other so a thumb knows which it presses.
    std::vector<std::pair<std::string, engine::ScreenRect>> pressable;
    std::vector<engine::Transform*> open{root};
    while (!open.empty()) {
      engine::Transform* t = open.back();
      open.pop_back();
      if (!t->object().ActiveInHierarchy()) continue;
      for (size_t i = 0; i < t->ChildCount(); ++i) open.push_back(&t->Child(i));
      if (!t->object().Get<engine::UIButton>()) continue;
      engine::ScreenRect r = t->object().Get<engine::UIRect>()->GetScreenRect();
      const std::string name = t->object().name;
      EXPECT_GE(r.min.y, 0) << name << " at " << screen.y;
      EXPECT_LE(r.max.y, screen.y) << name << " at " << screen.y;
      for (const auto& [otherName, other] : pressable) {
        const bool apart = r.max.y < other.min.y || r.min.y > other.max.y ||
                           r.max.x < other.min.x || r.min.x > other.max.x;
        EXPECT_TRUE(apart) << name << " touches " << otherName << " at " << screen.x << " x "
                           << screen.y;
      }
      pressable.emplace_back(name, r);
    }
    EXPECT_GE(pressable.size(), 12u) << "four switches, the volumes' - and +, reset and back";
    int labels = 0;
    for (const engine::DrawItem& item : list.items) {
      if (item.kind != engine::DrawItem::Kind::Text || item.text.empty() || !item.source ||
          !item.source->transform().IsChildOf(*root))
        continue;
      ++labels;
      const float width = font->LineWidth(item.text, item.fontSize);
      float left = item.rect.min.x, right = item.rect.max.x;
      // A volume's label sits between its row's - and + buttons.
      engine::Transform* row = item.source->transform().Parent();
      engine::Transform* down = row ? row->Find("Down") : nullptr;
      engine::Transform* up = row ? row->Find("Up") : nullptr;
      if (down && up && &item.source->transform() != &down->Child(0) &&
          &item.source->transform() != &up->Child(0)) {
        left = down->object().Get<engine::UIRect>()->GetScreenRect().max.x;
        right = up->object().Get<engine::UIRect>()->GetScreenRect().min.x;
      }
      const float centre = item.rect.Center().x;
      EXPECT_GE(centre - width / 2, left) << "\"" << item.text << "\" at " << screen.x;
      EXPECT_LE(centre + width / 2, right) << "\"" << item.text << "\" at " << screen.x;
    }
    EXPECT_GE(labels, 10);
  }
  if (render_test::SharedGpu().renderer) {
    Draw(run.world(), 540, 960);
  }
  game::GameManager::SetGameState(game::GameState::loaded);
}

}  // namespace
