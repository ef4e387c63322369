// Arrows at the screen's edge point at the zombies walking in from outside the picture.
#include <gtest/gtest.h>

#include <algorithm>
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

// Groups of zombies toward nearly the same direction show as one arrow between them; groups
// apart keep their own; a ring of them is capped, keeping the biggest.
TEST(ThreatArrowGroups, NearlyTheSameDirectionIsOneArrowAndTheBusiestAreKept) {
  using Group = ThreatArrows::Group;
  auto group = [](float degrees, int count) {
    Group g;
    float r = degrees * 3.14159265f / 180;
    g.sum = Vec2(std::cos(r), std::sin(r)) * 500.f * static_cast<float>(count);
    g.count = count;
    g.nearest = 100;
    return g;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<float, int>> groups;  // direction, zombies; in order round the circle
    int maxShown;
    std::vector<float> shown;  // the directions left, in any order
  } cases[] = {
      {"side by side", {{10, 1}, {30, 1}}, 4, {20}},
      {"the busier pulls", {{0, 3}, {30, 1}}, 4, {7.5f}},
      {"across the back", {{-170, 1}, {170, 1}}, 4, {180}},
      {"a quarter apart", {{0, 1}, {90, 1}}, 4, {0, 90}},
      // Four neighbours a sector apart make two arrows, not one over a whole quarter.
      {"a chain", {{0, 1}, {30, 1}, {60, 1}, {90, 1}}, 4, {15, 75}},
      {"a ring, capped",
       {{-120, 1}, {-60, 2}, {0, 3}, {60, 4}, {120, 5}, {180, 6}},
       4,
       {0, 60, 120, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Group> groups;
    for (auto [degrees, count] : c.groups) groups.push_back(group(degrees, count));
    size_t left = ThreatArrows::Merge(groups.data(), groups.size(), 40, 60, c.maxShown);
    ASSERT_EQ(left, c.shown.size());
    std::vector<float> found;
    for (size_t i = 0; i < left; ++i) found.push_back(groups[i].Degrees());
    for (float want : c.shown) {
      bool seen = std::any_of(found.begin(), found.end(), [&](float d) {
        float diff = std::fmod(std::abs(d - want), 360.f);
        return std::min(diff, 360 - diff) < 0.5f;
      });
      EXPECT_TRUE(seen) << "no arrow toward " << want;
    }
  }
}

// Level 5 walks its zombies in from all eight spawn points: the arrows stay few, and no two of
// them point side by side the same way.
TEST(ThreatArrows, StayFewAndApartInABusyLevel) {
  test::TestWorld tw(test::RepoContent());
  ASSERT_TRUE(app::StartLevel(tw.world(), 5));
  auto* arrows = tw.world().FindFirst<ThreatArrows>();
  ASSERT_NE(arrows, nullptr);
  int most = 0;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    tw.Step(1);
    std::vector<float> headings;
    for (const auto& ref : arrows->arrows)
      if (const engine::UIImage* arrow = ref.Get(); arrow && arrow->object().ActiveSelf())
        headings.push_back(engine::ToEulerDegrees(arrow->transform().LocalRotation()).z);
    most = std::max(most, static_cast<int>(headings.size()));
    ASSERT_LE(static_cast<int>(headings.size()), arrows->maxShown) << "frame " << frame;
    for (size_t i = 0; i < headings.size(); ++i)
      for (size_t k = i + 1; k < headings.size(); ++k) {
        float diff = std::fmod(std::abs(headings[i] - headings[k]), 360.f);
        ASSERT_GE(std::min(diff, 360 - diff), 20) << "two arrows side by side at frame " << frame;
      }
  }
  EXPECT_GE(most, 2) << "the level's zombies walk in from more than one side";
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
