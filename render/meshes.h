#pragma once
// The procedural meshes, built once on the CPU: unit-sized, centred on the origin, corners
// shared between faces. Triangles wind so that cross(b - a, c - a) points out of the shape;
// that face normal is all the shading uses (flat shading is the game's look, and it keeps
// silhouettes crisp on a small screen), so the shader takes it per pixel from the triangle
// itself and a vertex needs no normal: a third of the vertices a normal per face would need.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/effects/mesh_renderer.h"

namespace render {

struct MeshData {
  std::vector<engine::Vec3> positions;
  std::vector<uint32_t> indices;  // triangles
};

// How a MeshRenderer's size maps onto a unit mesh: the mesh to use (a kind and, for shapes
// whose proportions cannot be scaled in, a quantised proportion) and the scale to draw it at.
struct MeshFit {
  engine::MeshKind kind = engine::MeshKind::Box;
  // Capsule: height over diameter (at least 1). Ring: inner over outer diameter. Otherwise 0.
  float proportion = 0;
  engine::Vec3 scale{1, 1, 1};
  bool operator==(const MeshFit& o) const { return kind == o.kind && proportion == o.proportion; }
};

MeshFit FitMesh(engine::MeshKind kind, const engine::Vec3& size);

// Box: edges 1. Sphere: diameter 1. Capsule: diameter 1, height `proportion`. Cylinder and
// cone: diameter 1, height 1, base at y = -0.5. Plane: 1 x 1 in x and z, facing +y.
// Ring: outer diameter 1, inner diameter `proportion`, thickness 1.
MeshData BuildMesh(engine::MeshKind kind, float proportion = 0);

}  // namespace render
