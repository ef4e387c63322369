// Arrows at the screen's edge point at the zombies walking in from outside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/level_start.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/ui/threat_arrows.h"
#include "game/waves/spawn_manager.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec2;
using game::ThreatArrows;

TEST(ThreatArrowPlacement, SitsWhereTheLineToTheThreatLeavesTheScreenAndPointsAlongIt) {
  const Vec2 screen(1000, 2000);
  struct Case {
    const char* where;
    Vec2 target;
    bool behind;
    float top;
    Vec2 at;
    float degrees;
  } cases[] = {
      {"above", {500, 3000}, false, 0, {500, 1950}, 90},
      {"left", {-500, 1000}, false, 0, {50, 1000}, 180},
      {"right", {2000, 1000}, false, 0, {950, 1000}, 0},
      {"below", {500, -1000}, false, 0, {500, 50}, -90},
      // Up and to the right: it leaves through the right edge, pointing up the diagonal.
      {"corner", {2000, 3000}, false, 0, {950, 1600}, 53.13f},
      // Behind the camera the projection mirrors: the threat is below, not above.
      {"behind", {500, 3000}, true, 0, {500, 50}, -90},
      {"under the top bar", {500, 3000}, false, 300, {500, 1650}, 90},
  };
  for (const Case& c : cases) {
    ThreatArrows::Placement p = ThreatArrows::EdgePlacement(screen, c.target, c.behind, 50, c.top);
    EXPECT_NEAR(p.position.x, c.at.x, 0.5f) << c.where;
    EXPECT_NEAR(p.position.y, c.at.y, 0.5f) << c.where;
    EXPECT_NEAR(p.degrees, c.degrees, 0.05f) << c.where;
  }
  EXPECT_EQ(ThreatArrows::Outside(screen, {500, 1000}), 0) << "on screen";
  EXPECT_FLOAT_EQ(ThreatArrows::Outside(screen, {1100, 1000}), 100);
  EXPECT_FLOAT_EQ(ThreatArrows::Outside(screen, {-30, -40}), 50);
}

// Level 1 as it starts: the camera follows the hero, and the first wave walks in from the arena's
// edges, outside the picture.
TEST(ThreatArrows, PointAtTheZombiesOutsideThePictureAndGoWithThem) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 1));
  auto* arrows = tw.world().FindFirst<ThreatArrows>();
  ASSERT_NE(arrows, nullptr);
  auto* spawner = game::SpawnManager::Instance();
  auto& ui = tw.world().GetService<engine::UiService>();
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_TRUE(spawner && camera);
  // Directions from the screen's centre to the zombies out of the picture.
  auto outside = [&] {
    std::vector<float> angles;
    Vec2 size = ui.ScreenSize();
    for (const auto& ref : spawner->WaveEnemies()) {
      const game::EnemyStateMachine* z = ref.Get();
      if (!z || z->object().layer() != game::kZombieLayer) continue;
      engine::Vec3 s =
          camera->WorldToScreenPoint(z->transform().Position() + engine::Vec3(0, 1, 0));
      if (s.z > 0 && ThreatArrows::Outside(size, {s.x, s.y}) == 0) continue;
      Vec2 d = Vec2(s.x, s.y) - size * 0.5f;
      if (s.z <= 0) d = -d;
      angles.push_back(std::atan2(d.y, d.x) * 180 / 3.14159265f);
    }
    return angles;
  };
  ASSERT_TRUE(tw.StepUntil([&] { return !outside().empty(); }, 60 * 30));
  tw.Step(1);
  std::vector<float> angles = outside();
  ASSERT_FALSE(angles.empty());
  ASSERT_GT(arrows->Shown(), 0);
  EXPECT_LE(arrows->Shown(), static_cast<int>(angles.size())) << "no arrow without a zombie";
  for (const auto& ref : arrows->arrows) {
    const engine::UIImage* arrow = ref.Get();
    if (!arrow || !arrow->object().ActiveSelf()) continue;
    float heading = engine::ToEulerDegrees(arrow->transform().LocalRotation()).z;
    float best = 360;
    for (float a : angles) {
      float diff = std::fmod(std::abs(heading - a), 360.f);
      best = std::min(best, std::min(diff, 360 - diff));
    }
    // Grouped by twelfths of the circle, an arrow points within a sector of each of its zombies.
    EXPECT_LT(best, 30) << "an arrow points where no zombie is";
    // And it sits on the screen, inside its margin.
    Vec2 p = arrow->object().Get<engine::UIRect>()->ScreenPosition();
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, ui.ScreenSize().x);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, ui.ScreenSize().y);
  }
  // The zombies gone as they come (the wave spawns over a while), the arrows go with them.
  ASSERT_TRUE(tw.StepUntil(
      [&] {
        game::EnemyList zombies = spawner->WaveEnemies();
        for (const auto& zombie : zombies)
          if (game::EnemyStateMachine* m = zombie.Get()) m->ChangeState(m->died);
        return spawner->spawnsLeft == 0 && outside().empty();
      },
      60 * 30));
  tw.Step(1);
  EXPECT_TRUE(outside().empty());
  EXPECT_EQ(arrows->Shown(), 0);
}

}  // namespace
