#pragma once
// What the 3D passes draw this frame, read from the scene without touching it: mesh instances
// grouped by mesh (one instanced draw per group), particles, and camera-facing line bands.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "render/meshes.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace render {

// One instance as the vertex shader reads it: model matrix and colour.
struct MeshInstance {
  float model[16];
  float color[4];
};

struct MeshBatch {
  MeshFit mesh;
  bool transparent = false;
  std::vector<MeshInstance> instances;
  // After CullToView: the first `visible` instances are the ones the camera may see.
  size_t visible = 0;
};

struct ParticleInstance {
  float position[3];
  float size;
  float color[4];
};

struct LineVertex {
  float position[3];
  float color[4];
};

struct SceneBatches {
  std::vector<MeshBatch> batches;
  std::vector<ParticleInstance> particles;
  std::vector<LineVertex> lines;  // triangles
  int meshRenderers = 0;
  int lineRenderers = 0;
  int particleEffects = 0;
  // Instances (of every batch) for the bounds of the shadow map.
  engine::Vec3 boundsMin{0}, boundsMax{0};

  // Empties the lists but keeps their memory (a frame should not allocate).
  void Clear();
  MeshBatch& BatchFor(const MeshFit& fit, bool transparent);
};

// Walks the active objects of the world. `eye` is the camera's position (for line bands).
// Every instance counts as visible until CullToView.
void CollectScene(const engine::World& world, const engine::Vec3& eye, SceneBatches& out);

// Moves the instances whose bounding sphere is inside the view first in each batch and counts
// them: the camera's pass draws only those, the sun's shadow pass still draws them all (a
// zombie off screen may cast a shadow onto it).
void CullToView(SceneBatches& batches, const engine::Mat4& viewProjection);

}  // namespace render
