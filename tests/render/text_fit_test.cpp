// Every word the UI shows fits where it is shown, laid out by the real font on a narrow phone
// and at full size: each text of the hint cards, the panels, their buttons and every level's
// start panel stays inside its own box, and inside the card it stands on with room to spare at
// the card's rounded corners (on a panel that takes the whole screen, inside the screen's edges).
// The longest texts the game puts in at run time are tried too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/ui/button_manager.h"
#include "game/ui/coins_needed_line.h"
#include "game/ui/end_screen.h"
#include "game/ui/ui_manager.h"
#include "game/ui/unlock_controller.h"
#include "render/font.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

class TextFit : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font = render::Font::Load(render::kDefaultFontPath, atlas, &error);
    if (!font) GTEST_SKIP() << error;
  }

  // The horizontal extent of a text item's widest line, placed as the renderer places it.
  std::pair<float, float> Extent(const engine::DrawItem& item) {
    float width = 0;
    std::string_view rest = item.text;
    for (;;) {
      size_t nl = rest.find('\n');
      width = std::max(width, font->LineWidth(rest.substr(0, nl), item.fontSize));
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
    using A = engine::TextAlign;
    const engine::ScreenRect& r = item.rect;
    switch (item.align) {
      case A::TopLeft:
      case A::Left:
      case A::BottomLeft:
        return {r.min.x, r.min.x + width};
      case A::TopRight:
      case A::Right:
      case A::BottomRight:
        return {r.max.x - width, r.max.x};
      default:
        return {r.Center().x - width / 2, r.Center().x + width / 2};
    }
  }

  // The card a text stands on: the nearest element above it that draws a picture under the
  // text (a caption below a tile stands on what holds the tile); null when that is a panel over
  // the whole screen.
  static const engine::UIRect* CardOf(const SceneObject& text, Vec2 screen) {
    const Vec2 at = text.Get<engine::UIRect>()->GetScreenRect().Center();
    for (const engine::Transform* t = text.transform().Parent(); t; t = t->Parent()) {
      const SceneObject& o = t->object();
      const auto* rect = o.Get<engine::UIRect>();
      const auto* image = o.Get<engine::UIImage>();
      if (!rect || !image || !image->enabled() || image->color.a < 0.3f) continue;
      engine::ScreenRect r = rect->GetScreenRect();
      if (at.x < r.min.x || at.x > r.max.x || at.y < r.min.y || at.y > r.max.y) continue;
      if (r.max.x - r.min.x >= screen.x * 0.99f && r.max.y - r.min.y >= screen.y * 0.5f)
        return nullptr;
      return rect;
    }
    return nullptr;
  }

  // Every text drawn from under `shown`, at both sizes.
  void Check(engine::World& world, const SceneObject& shown, const std::string& what,
             const std::function<void()>& before = {}) {
    auto& service = world.GetService<engine::UiService>();
    for (Vec2 screen : {Vec2(540, 960), Vec2(1080, 1920)}) {
      service.SetScreenSize(screen);
      if (before) before();
      const engine::DrawList& list = service.BuildDrawList();
      const float scale = service.CanvasScale();
      int texts = 0;
      for (const engine::DrawItem& item : list.items) {
        if (item.kind != engine::DrawItem::Kind::Text || item.text.empty() || !item.source ||
            (item.source != &shown && !item.source->transform().IsChildOf(shown.transform())))
          continue;
        ++texts;
        const auto [left, right] = Extent(item);
        const std::string where = what + ": \"" + item.text + "\" (" + item.source->name + ") at " +
                                  std::to_string(int(screen.x)) + " x " +
                                  std::to_string(int(screen.y));
        // Its own box, to within a pixel.
        EXPECT_GE(left, item.rect.min.x - 1) << where << " starts left of its box";
        EXPECT_LE(right, item.rect.max.x + 1) << where << " runs past its box";
        // Its card, clear of the rounded corners; or the screen, clear of a phone's edges.
        float lo = 0.04f * screen.x, hi = 0.96f * screen.x;
        if (const engine::UIRect* card = CardOf(*item.source, screen)) {
          engine::ScreenRect c = card->GetScreenRect();
          lo = c.min.x + 16 * scale;
          hi = c.max.x - 16 * scale;
        }
        EXPECT_GE(left, lo) << where << " reaches its card's left edge";
        EXPECT_LE(right, hi) << where << " reaches its card's right edge";
      }
      EXPECT_GT(texts, 0) << what << " shows no text";
    }
  }

  render::Atlas atlas;
  std::unique_ptr<render::Font> font;
};

TEST_F(TextFit, EveryHintCardsWordsFitItsCard) {
  for (int level : {1, 2}) {
    test::TestWorld run(test::RepoContent());
    ASSERT_TRUE(app::LoadLevel(run.world(), level, app::LevelEntry::Direct));
    run.Step(2);
    auto* buttons = run.world().FindFirst<game::ButtonManager>();
    ASSERT_NE(buttons, nullptr);
    for (size_t i = 0; i < game::ButtonManager::kHintCount; ++i) {
      SceneObject* hint = buttons->Hint(i);
      ASSERT_NE(hint, nullptr) << i;
      hint->SetActive(true);
      std::function<void()> longest;
      if (auto* line = hint->GetInChildren<game::CoinsNeededLine>())
        longest = [line] { line->text->SetText(game::CoinsNeededLine::LineFor(0, 999)); };
      Check(run.world(), *hint, "level " + std::to_string(level) + " " + hint->name, longest);
      hint->SetActive(false);
    }
  }
}

TEST_F(TextFit, EveryPanelsWordsFitItsBoxes) {
  test::TestWorld run(test::RepoContent());
  ASSERT_TRUE(app::LoadLevel(run.world(), 1, app::LevelEntry::Direct));
  run.Step(2);
  engine::CurrentWorld current(run.world());
  auto* ui = run.world().FindFirst<game::UIManager>();
  auto* buttons = run.world().FindFirst<game::ButtonManager>();
  auto* unlock = run.world().FindFirst<game::UnlockController>();
  auto* end = run.world().FindFirst<game::EndScreen>();
  ASSERT_TRUE(ui && buttons && unlock && end);
  engine::Transform& root = ui->transform();
  Check(run.world(), root.Find("HUD")->object(), "the HUD");
  // The station panels as they slide in.
  ui->OpenUpgradePanel();
  run.Step(30);
  Check(run.world(), *ui->upgradePanelGameObject.Get(), "the upgrade panel");
  ui->CloseButtonUpgrade();
  run.Step(60);
  ui->OpenClawChangePanel();
  run.Step(30);
  Check(run.world(), *ui->clawChangePanelGameObject.Get(), "the claw panel");
  ui->CloseClawChangePanel();
  run.Step(60);
  engine::Time::SetScale(1);
  // The end panels, with the longest lines they are given.
  game::EventManager::Invoke_OnChangeWinPanelCondition(true);
  run.Step(120);
  Check(run.world(), *ui->winPanelGameObject.Get(), "the win panel",
        [&] { end->coinText->SetText("+9999"); });
  for (const std::string& next : unlock->NextLevelTexts)
    Check(run.world(), root.Find("UnlockDisplay")->object(), "the unlock display",
          [&] { unlock->_nextLevelText->SetText(next); });
  ui->winPanelGameObject->SetActive(false);
  ui->losePanelGameObject->SetActive(true);
  Check(run.world(), *ui->losePanelGameObject.Get(), "the lose panel",
        [&] { end->waveLine->SetText(game::EndScreen::WaveLine(10, 10, 999)); });
  ui->losePanelGameObject->SetActive(false);
  buttons->PausePanel->SetActive(true);
  Check(run.world(), *buttons->PausePanel.Get(), "the pause panel");
  buttons->PausePanel->SetActive(false);
}

TEST_F(TextFit, EveryLevelsStartPanelFitsItsLines) {
  test::TestWorld run(test::RepoContent());
  const int levels = run.content().SceneCount() - 1;
  ASSERT_GE(levels, 10);
  for (int level = 1; level <= levels; ++level) {
    ASSERT_TRUE(app::LoadLevel(run.world(), level, app::LevelEntry::Direct));
    run.Step(2);
    auto* ui = run.world().FindFirst<game::UIManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->startPanelGameObject->ActiveInHierarchy());
    Check(run.world(), *ui->startPanelGameObject.Get(), "level " + std::to_string(level));
  }
}

}  // namespace
