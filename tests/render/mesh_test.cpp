// The procedural meshes, on the CPU: closed, wound outward, of the promised size.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "render/meshes.h"

namespace {

using engine::MeshKind;
using engine::Vec3;

struct MeshCase {
  const char* name;
  MeshKind kind;
  float proportion;
  Vec3 extent;   // half size along each axis
  float volume;  // of the smooth shape (0 for the plane)
};

class MeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshTest, IsClosedWoundOutwardAndOfItsSize) {
  const MeshCase& c = GetParam();
  render::MeshData mesh = render::BuildMesh(c.kind, c.proportion);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : mesh.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f) << "axis " << axis;
  }

  // Closed with consistent winding: every directed edge is met once, and its reverse once.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  double volume = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
    for (uint32_t k : t) ASSERT_LT(k, mesh.positions.size());
    for (int e = 0; e < 3; ++e) ++edges[{t[e], t[(e + 1) % 3]}];
    const Vec3 &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &cc = mesh.positions[t[2]];
    volume += glm::dot(a, glm::cross(b, cc)) / 6.0;
  }
  if (c.volume == 0) {
    // The plane: one face, turned up.
    const Vec3 &a = mesh.positions[mesh.indices[0]], &b = mesh.positions[mesh.indices[1]],
               &cc = mesh.positions[mesh.indices[2]];
    EXPECT_GT(glm::cross(b - a, cc - a).y, 0);
    return;
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u)
        << "open edge " << edge.first << "-" << edge.second;
  }
  // Outward winding gives a positive volume, and the facets stay close to the smooth shape.
  EXPECT_GT(volume, 0.85 * c.volume);
  EXPECT_LE(volume, 1.0001 * c.volume);
}

constexpr float kPi = 3.14159265f;

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshTest,
    ::testing::Values(
        MeshCase{"Box", MeshKind::Box, 0, {0.5f, 0.5f, 0.5f}, 1},
        MeshCase{"Sphere", MeshKind::Sphere, 0, {0.5f, 0.5f, 0.5f}, 4.f / 3 * kPi * 0.125f},
        // Height 2: a cylinder of height 1 between two half spheres.
        MeshCase{
            "Capsule", MeshKind::Capsule, 2, {0.5f, 1, 0.5f}, 4.f / 3 * kPi * 0.125f + kPi * 0.25f},
        MeshCase{"Cylinder", MeshKind::Cylinder, 0, {0.5f, 0.5f, 0.5f}, kPi * 0.25f},
        MeshCase{"Cone", MeshKind::Cone, 0, {0.5f, 0.5f, 0.5f}, kPi * 0.25f / 3},
        MeshCase{"Plane", MeshKind::Plane, 0, {0.5f, 0, 0.5f}, 0},
        MeshCase{"Ring", MeshKind::Ring, 0.6f, {0.5f, 0.5f, 0.5f}, kPi*(0.25f - 0.09f)}),
    [](const ::testing::TestParamInfo<MeshCase>& p) { return std::string(p.param.name); });

TEST(FitMeshTest, SizesMapOntoUnitMeshes) {
  struct {
    MeshKind kind;
    Vec3 size;
    float proportion;
    Vec3 scale;
  } cases[] = {
      {MeshKind::Box, {1, 2, 3}, 0, {1, 2, 3}},
      {MeshKind::Sphere, {0.5f, 9, 9}, 0, {0.5f, 0.5f, 0.5f}},  // the diameter is x
      // Caps stay round: the proportion picks the mesh, quantised so a crowd shares one.
      {MeshKind::Capsule, {0.6f, 1.3f, 0.6f}, 2.15f, {0.6f, 0.6f, 0.6f}},
      {MeshKind::Capsule, {1, 0.5f, 1}, 1, {1, 1, 1}},  // never shorter than a sphere
      {MeshKind::Cylinder, {2, 3, 7}, 0, {2, 3, 2}},
      {MeshKind::Plane, {4, 0, 6}, 0, {4, 1, 6}},
      {MeshKind::Ring, {2, 0.2f, 1.2f}, 0.6f, {2, 0.2f, 2}},  // z is the inner diameter
  };
  for (const auto& c : cases) {
    render::MeshFit fit = render::FitMesh(c.kind, c.size);
    EXPECT_NEAR(fit.proportion, c.proportion, 1e-5f) << int(c.kind);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(fit.scale[axis], c.scale[axis], 1e-5f);
  }
  EXPECT_EQ(render::FitMesh(MeshKind::Capsule, {0.6f, 1.3f, 0.6f}),
            render::FitMesh(MeshKind::Capsule, {0.6f, 1.29f, 0.6f}));
}

}  // namespace
