#include "engine/view/world_anchor.h"

#include "engine/view/camera.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

class WorldAnchorTest : public uitest::UiWorld {
 protected:
  // The main camera, 10 m up and 10 m back, looking down at the origin at 45 degrees.
  engine::Camera& MainCamera() {
    engine::SceneObject& eye = world.CreateObject("Camera");
    eye.transform().SetPosition({0, 10, -10});
    eye.transform().SetEulerAngles({45, 0, 0});
    auto& camera = eye.Add<engine::Camera>();
    camera.isMain = true;
    return camera;
  }
  // After a frame and a layout, the element stands where the camera sees `point`.
  void ExpectSeenOver(engine::SceneObject& element, engine::Camera& camera, engine::Vec3 point) {
    world.Frame(uitest::kFrame);
    ui.Layout();
    engine::Vec3 expected = camera.WorldToScreenPoint(point);
    engine::Vec2 at = element.Get<engine::UIRect>()->ScreenPosition();
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
  }
};

// A bar placed under a 3D object follows where the camera sees that object (plus the offset),
// whatever its own transform says, and stays put when the point goes behind the camera.
TEST_F(WorldAnchorTest, KeepsTheElementOverItsThreeDimensionalParent) {
  engine::Camera& camera = MainCamera();

  engine::SceneObject& tower = world.CreateObject("Tower");
  tower.transform().SetPosition({3, 0, 4});
  engine::SceneObject& bar = Element("Bar", {}, &tower);
  auto& anchor = bar.Add<engine::WorldAnchor>();
  anchor.offset = {0, 2, 0};

  ExpectSeenOver(bar, camera, {3, 2, 4});
  engine::Vec2 at = bar.Get<engine::UIRect>()->ScreenPosition();

  tower.transform().SetPosition({0, 0, -30});  // behind the camera now
  world.Frame(uitest::kFrame);
  ui.Layout();
  engine::Vec2 kept = bar.Get<engine::UIRect>()->ScreenPosition();
  EXPECT_NEAR(kept.x, at.x, 0.5f);
  EXPECT_NEAR(kept.y, at.y, 0.5f);
}

// A top margin keeps the element under a HUD bar at the top of the screen, however high its
// point is seen; below the margin it follows its point as before.
TEST_F(WorldAnchorTest, StaysUnderTheTopMargin) {
  engine::Camera& camera = MainCamera();
  engine::SceneObject& tower = world.CreateObject("Tower");
  engine::SceneObject& bar =
      Element("Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40}}, &tower);
  auto& anchor = bar.Add<engine::WorldAnchor>();
  anchor.topMargin = 300;
  struct Case {
    engine::Vec3 at;
    bool clamped;
  } cases[] = {{{0, 0, 0}, false}, {{0, 0, 30}, true}, {{0, 14, 10}, true}};
  for (const Case& c : cases) {
    tower.transform().SetPosition(c.at);
    world.Frame(uitest::kFrame);
    ui.Layout();
    engine::Vec3 seen = camera.WorldToScreenPoint(c.at);
    engine::ScreenRect r = bar.Get<engine::UIRect>()->GetScreenRect();
    EXPECT_LE(r.max.y, 1920 - 300 + 0.5f) << c.at.z;
    EXPECT_NEAR(bar.Get<engine::UIRect>()->ScreenPosition().x, seen.x, 0.5f);
    if (!c.clamped) {
      EXPECT_NEAR(bar.Get<engine::UIRect>()->ScreenPosition().y, seen.y, 0.5f);
    }
  }
}

// Moved under another 3D object (a bar handed from one pad to the next), the element follows
// the new one from the next frame on.
TEST_F(WorldAnchorTest, FollowsTheObjectItIsMovedUnder) {
  engine::Camera& camera = MainCamera();
  engine::SceneObject& first = world.CreateObject("FirstPad");
  first.transform().SetPosition({-3, 0, 2});
  engine::SceneObject& second = world.CreateObject("SecondPad");
  second.transform().SetPosition({4, 0, 5});
  engine::SceneObject& bar = Element("Bar", {}, &first);
  bar.Add<engine::WorldAnchor>();
  world.Frame(uitest::kFrame);

  bar.transform().SetParent(&second.transform(), false);
  ExpectSeenOver(bar, camera, {4, 0, 5});
}

}  // namespace
