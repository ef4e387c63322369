// What the renderer reads from the scene, before any OpenGL: grouping, skipping, culling.
#include <gtest/gtest.h>

#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/line_renderer.h"
#include "render/scene_batches.h"
#include "tests/render/render_scenes.h"

namespace {

using engine::MeshKind;
using engine::Vec3;
using render_scenes::AddMesh;

const engine::Color kRed{1, 0, 0, 1};

int Instances(const render::SceneBatches& s) {
  int n = 0;
  for (const auto& b : s.batches) n += static_cast<int>(b.instances.size());
  return n;
}

TEST(SceneBatchesTest, GroupsByMeshAndSkipsWhatIsNotShown) {
  engine::World world;
  engine::Transform* none = nullptr;
  AddMesh(world, none, "A", MeshKind::Box, {1, 1, 1}, {0, 0, 0}, kRed);
  AddMesh(world, none, "B", MeshKind::Box, {2, 3, 4}, {1, 0, 0}, kRed);  // same mesh, scaled
  AddMesh(world, none, "C", MeshKind::Sphere, {1, 1, 1}, {2, 0, 0}, kRed);
  AddMesh(world, none, "Glass", MeshKind::Box, {1, 1, 1}, {3, 0, 0}, {1, 1, 1, 0.5f});
  AddMesh(world, none, "Hidden", MeshKind::Box, {1, 1, 1}, {0, 0, 0}, kRed).visible = false;
  AddMesh(world, none, "Off", MeshKind::Box, {1, 1, 1}, {0, 0, 0}, kRed).SetEnabled(false);
  AddMesh(world, none, "Inactive", MeshKind::Box, {1, 1, 1}, {0, 0, 0}, kRed)
      .object()
      .SetActive(false);
  auto& melted = AddMesh(world, none, "Melted", MeshKind::Box, {1, 1, 1}, {0, 0, 0}, kRed);
  auto& shapes = melted.object().Add<engine::BlendShapeMesh>();
  shapes.shapes.push_back({Vec3(0), 100});

  render::SceneBatches s;
  render::CollectScene(world, Vec3(0, 0, -10), s);
  ASSERT_EQ(s.batches.size(), 3u);  // opaque boxes, the sphere, the see-through box
  EXPECT_EQ(s.batches[0].instances.size(), 2u);
  EXPECT_FALSE(s.batches[0].transparent);
  EXPECT_EQ(s.batches[1].mesh.kind, MeshKind::Sphere);
  EXPECT_TRUE(s.batches[2].transparent);
  // The second box's matrix carries its size: x scaled by 2 and placed at x = 1.
  EXPECT_FLOAT_EQ(s.batches[0].instances[1].model[0], 2);
  EXPECT_FLOAT_EQ(s.batches[0].instances[1].model[12], 1);
  EXPECT_EQ(s.meshRenderers, 6);  // active and enabled ones, drawn or not

  // A frame later the same scene reuses its groups.
  render::CollectScene(world, Vec3(0, 0, -10), s);
  EXPECT_EQ(Instances(s), 4);
}

TEST(SceneBatchesTest, CullingKeepsWhatTheCameraMaySeeFirst) {
  engine::World world;
  engine::Camera& cam = render_scenes::AddCamera(world, {0, 0, 0}, {0, 0, 1}, 60);
  engine::Transform* none = nullptr;
  AddMesh(world, none, "Behind", MeshKind::Box, {1, 1, 1}, {0, 0, -8}, kRed);
  AddMesh(world, none, "Ahead", MeshKind::Box, {1, 1, 1}, {0, 0, 8}, kRed);
  AddMesh(world, none, "FarLeft", MeshKind::Box, {1, 1, 1}, {-50, 0, 8}, kRed);
  // Its centre is off screen to the right, its side is not.
  AddMesh(world, none, "Edge", MeshKind::Box, {6, 6, 6}, {4.5f, 0, 5}, kRed);

  render::SceneBatches s;
  render::CollectScene(world, Vec3(0), s);
  render::CullToView(s, cam.ProjectionMatrix(0.5625f) * cam.ViewMatrix());
  ASSERT_EQ(s.batches.size(), 1u);
  const render::MeshBatch& b = s.batches[0];
  ASSERT_EQ(b.instances.size(), 4u);  // the shadow pass still gets them all
  ASSERT_EQ(b.visible, 2u);
  EXPECT_FLOAT_EQ(b.instances[0].model[14], 8);     // Ahead, in scene order
  EXPECT_FLOAT_EQ(b.instances[1].model[12], 4.5f);  // Edge
}

TEST(SceneBatchesTest, LinesBecomeBandsFacingTheEye) {
  engine::World world;
  auto& line = world.CreateObject("Guide").Add<engine::LineRenderer>();
  line.points = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}};
  line.width = 0.5f;
  render::SceneBatches s;
  render::CollectScene(world, Vec3(2, 1000, 2), s);
  ASSERT_EQ(s.lines.size(), 12u);  // two triangles a segment
  // Seen from high above, the band lies flat: every corner on the ground, half the width
  // from the line.
  for (const render::LineVertex& v : s.lines) EXPECT_NEAR(v.position[1], 0, 1e-3f);
  EXPECT_NEAR(std::abs(s.lines[0].position[0]), 0.25f, 1e-3f);
}

}  // namespace
