/*
 * Covers how a camera maps world points to pixels and back, which camera counts as the main one,
 * and whether a projection keeps up with changes. Expected pixels come from a hand-worked table in
 * the first part; in the last, from a second camera placed where the changed one now stands. The
 * fixture's UI service supplies the screen size, so the pixels depend on it as well as on the
 * camera.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/view/camera.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

namespace {

struct ProjectionCase {
  const char* name;
  Vec3 cameraPosition;
  Vec3 lookAt;  // the camera turns to face it
  float fov;
  Vec2 screen;
  Vec3 world;
  Vec3 expected;  // pixel x, pixel y, depth
};

// Half of a 60 degree field of view. It must stay above the table, which reads it during start-up
// initialisation.
const float kTan30 = std::tan(30 * engine::kDegToRad);

// At 90 degrees and depth 5 the view reaches 5 * tan 45 = 5 to each side of the centre. So x = 5
// lands at 500 + 500 = 1000, and y = 2.5 at 500 + 250 = 750, with y growing upward. The portrait
// row shows that the field of view is vertical: 10 * tan 30 at depth 10 touches the top, 1920.
// Depth is measured along the view and is negative behind the camera.
const ProjectionCase kProjections[] = {
    {"straightAhead", {0, 0, 0}, {0, 0, 1}, 90, {1000, 1000}, {0, 0, 5}, {500, 500, 5}},
    {"rightEdgeIsPlusX", {0, 0, 0}, {0, 0, 1}, 90, {1000, 1000}, {5, 0, 5}, {1000, 500, 5}},
    {"upperQuarter", {0, 0, 0}, {0, 0, 1}, 90, {1000, 1000}, {0, 2.5f, 5}, {500, 750, 5}},
    {"portraitTopEdge",
     {0, 0, 0},
     {0, 0, 1},
     60,
     {1080, 1920},
     {0, 10 * kTan30, 10},
     {540, 1920, 10}},
    {"lookingDownAtTheArena",
     {0, 10, -10},
     {0, 0, 0},
     60,
     {1080, 1920},
     {0, 0, 0},
     {540, 960, 14.1421356f}},
    {"behindTheCamera", {0, 0, 0}, {0, 0, 1}, 90, {1000, 1000}, {0, 0, -3}, {500, 500, -3}},
};

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WorldToScreen : public uitest::UiWorld, public testing::WithParamInterface<ProjectionCase> {};

TEST_P(WorldToScreen, GivesPixelsAndDepth) {
  const ProjectionCase& c = GetParam();
  auto& o = world.CreateObject("Camera");
  o.transform().SetPosition(c.cameraPosition);
  o.transform().LookAt(c.lookAt);
  auto& cam = o.Add<Camera>();
  cam.fieldOfView = c.fov;
  ui.SetScreenSize(c.screen);
  Vec3 s = cam.WorldToScreenPoint(c.world);
  EXPECT_NEAR(s.x, c.expected.x, 1e-2);
  EXPECT_NEAR(s.y, c.expected.y, 1e-2);
  EXPECT_NEAR(s.z, c.expected.z, 1e-4);
  // The way back is tried only for points in front of the camera.
  if (s.z > 0) {
    Vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - c.world), 0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Ui, WorldToScreen, testing::ValuesIn(kProjections),
                         [](const auto& p) { return std::string(p.param.name); });

class Cameras : public uitest::UiWorld {};

TEST_F(Cameras, MainCameraIsTheFirstActiveOneMarkedMain) {
  auto& side = world.CreateObject("Side").Add<Camera>();
  // Set here because a new camera is marked main by default, as the next one shows.
  side.isMain = false;
  EXPECT_EQ(Camera::Main(), nullptr);
  auto& main = world.CreateObject("Main").Add<Camera>();
  EXPECT_EQ(Camera::Main(), &main);
  main.object().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

// Early is created first but starts inactive, so Later is main until Early is switched on.
// Disabling just the component hands the role back, and with Later destroyed no camera qualifies.
TEST_F(Cameras, TheFirstInTheHierarchyIsMainWhicheverWasSwitchedOnFirst) {
  auto& early = world.CreateObject("Early");
  early.SetActive(false);
  auto& first = early.Add<Camera>();
  auto& later = world.CreateObject("Later").Add<Camera>();
  EXPECT_EQ(Camera::Main(), &later);
  early.SetActive(true);
  EXPECT_EQ(Camera::Main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &later);
  world.Destroy(later.object());
  world.Frame(uitest::kFrame);
  EXPECT_EQ(Camera::Main(), nullptr);
}

// A camera on a rig that has projected a point once, then changed in one way: the next
// projection is that of a camera freshly put where this one now is.
struct CameraChange {
  const char* name;
  // Receives the rig and the camera after the first projection and alters one thing.
  std::function<void(engine::World&, engine::SceneObject& rig, Camera&)> change;
};

const CameraChange kCameraChanges[] = {
    {"rigMoves",
     [](engine::World&, engine::SceneObject& rig, Camera&) {
       // The camera's local pose stays the same; only its parent moves. A view worked out earlier
       // must still be renewed.
       rig.transform().SetPosition({4, 2, -3});
     }},
    {"rigTurns",
     [](engine::World&, engine::SceneObject& rig, Camera&) {
       rig.transform().SetLocalEulerAngles({0, 30, 0});
     }},
    {"cameraTiltsOnTheRig",
     [](engine::World&, engine::SceneObject&, Camera& cam) {
       cam.transform().SetLocalEulerAngles({50, 0, 0});
     }},
    {"cameraMovedToAnotherRig",
     [](engine::World& world, engine::SceneObject&, Camera& cam) {
       auto& other = world.CreateObject("OtherRig");
       other.transform().SetPosition({-6, 1, 2});
       cam.transform().SetParent(&other.transform(), false);
     }},
    {"fieldOfViewWidens",
     [](engine::World&, engine::SceneObject&, Camera& cam) { cam.fieldOfView = 75; }},
    {"clipsMove",
     [](engine::World&, engine::SceneObject&, Camera& cam) {
       cam.nearClip = 1;
       cam.farClip = 20;
     }},
    {"windowTurnsLandscape",
     [](engine::World& world, engine::SceneObject&, Camera&) {
       world.GetService<engine::UiService>().SetScreenSize({1920, 1080});
     }},
};

class CameraFollows : public uitest::UiWorld, public testing::WithParamInterface<CameraChange> {};

TEST_P(CameraFollows, ProjectsFromWhereItIsNow) {
  auto& rig = world.CreateObject("Rig");
  rig.transform().SetPosition({0, 8, -8});
  auto& holder = world.CreateObject("Camera", &rig.transform());
  holder.transform().SetLocalEulerAngles({40, 0, 0});
  auto& cam = holder.Add<Camera>();
  const Vec3 point(1, 0, 2);
  // The result is dropped on purpose: this gives the camera a chance to keep something that the
  // change then makes stale.
  cam.WorldToScreenPoint(point);

  GetParam().change(world, rig, cam);
  auto& fresh = world.CreateObject("Fresh");
  // The world pose is read after the change, so the reference includes whatever the rig and the
  // parent contribute.
  fresh.transform().SetPositionAndRotation(holder.transform().Position(),
                                           holder.transform().Rotation());
  auto& reference = fresh.Add<Camera>();
  reference.fieldOfView = cam.fieldOfView;
  reference.nearClip = cam.nearClip;
  reference.farClip = cam.farClip;
  // Keeps the reference from competing for the role of main camera.
  reference.isMain = false;
  const Vec3 got = cam.WorldToScreenPoint(point), want = reference.WorldToScreenPoint(point);
  EXPECT_NEAR(got.x, want.x, 1e-2);
  EXPECT_NEAR(got.y, want.y, 1e-2);
  EXPECT_NEAR(got.z, want.z, 1e-4);
  // Clip planes do not show in the pixels or in the depth, which is a plain distance along the
  // view. Comparing the matrices is what catches a stale near or far plane.
  const engine::Mat4 a = cam.ProjectionMatrix(0.5f), b = reference.ProjectionMatrix(0.5f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Ui, CameraFollows, testing::ValuesIn(kCameraChanges),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
