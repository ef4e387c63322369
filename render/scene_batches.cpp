/*
 * Flattens the world's object tree into lists the passes can draw, then works out which mesh
 * instances the camera can see. CollectScene empties the lists and walks the tree, where enabled
 * components add mesh instances, particles or line triangles and the centres of the meshes widen
 * the bounds. CullToView has to run after it, because it reorders the collected instances and
 * replaces the visible counts, which CollectScene sets to the full size. Batches outlive the
 * frame, so their instance vectors keep their memory.
 */
#include "render/scene_batches.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_effect.h"
#include "engine/ui/ui_rect.h"

namespace render {

using engine::Vec3;

namespace {

// Colours this close to opaque are drawn with the opaque meshes (and cast shadows).
constexpr float kOpaqueAlpha = 0.995f;

void CopyColor(const engine::Color& c, float* out) {
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

class Collector {
 public:
  Collector(SceneBatches& out, const Vec3& eye) : out_(out), eye_(eye) {}

  // Goes depth first, and an inactive object hides its whole subtree. inUI is passed by value, so
  // it reaches the descendants of a UI element but not its siblings.
  void Walk(const engine::SceneObject& o, bool inUI = false) {
    if (!o.ActiveInHierarchy()) return;
    // Under a UI element positions are screen pixels: its effects are drawn with the UI.
    inUI = inUI || o.Get<engine::UIRect>() != nullptr;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      engine::Component& c = o.ComponentAt(i);
      if (!c.enabled()) continue;
      if (auto* mr = dynamic_cast<engine::MeshRenderer*>(&c))
        Mesh(o, *mr);
      else if (auto* pe = dynamic_cast<engine::ParticleEffect*>(&c); pe && !inUI)
        Particles(*pe);
      else if (auto* lr = dynamic_cast<engine::LineRenderer*>(&c))
        Line(*lr);
    }
    const engine::Transform& t = o.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) Walk(t.Child(i).object(), inUI);
  }

 private:
  // The first point sets both corners, so the zero that Clear leaves there does not pull the box
  // toward the origin. The points are instance centres, so the box does not include the extent of
  // the meshes around them.
  void Grow(const Vec3& p) {
    if (first_) {
      out_.boundsMin = out_.boundsMax = p;
      first_ = false;
    }
    out_.boundsMin = glm::min(out_.boundsMin, p);
    out_.boundsMax = glm::max(out_.boundsMax, p);
  }

  void Mesh(const engine::SceneObject& o, const engine::MeshRenderer& mr) {
    ++out_.meshRenderers;
    if (!mr.visible || mr.color.a <= 0.001f) return;
    Vec3 size = mr.size;
    if (auto* blend = o.Get<engine::BlendShapeMesh>(); blend && blend->enabled())
      size *= blend->ScaleFactor();
    MeshFit fit = FitMesh(mr.mesh, size);
    // A scale of zero on all three axes would collapse the mesh to a point, so it gets neither an
    // instance nor a batch.
    if (fit.scale.x == 0 && fit.scale.y == 0 && fit.scale.z == 0) return;
    // Read from right to left: the mesh is scaled, moved to the renderer's centre in object space,
    // then taken to the world, so the centre offset turns and scales with the object.
    engine::Mat4 model = o.transform().LocalToWorld() * glm::translate(engine::Mat4(1), mr.center) *
                         glm::scale(engine::Mat4(1), fit.scale);
    // BatchFor may grow the vector of batches, so this reference holds only until the next call.
    MeshBatch& batch = out_.BatchFor(fit, mr.color.a < kOpaqueAlpha);
    MeshInstance& inst = batch.instances.emplace_back();
    // glm stores columns one after another, which puts the translation at elements 12 to 14, where
    // CullToView reads it.
    const float* m = &model[0][0];
    std::copy(m, m + 16, inst.model);
    CopyColor(mr.color, inst.color);
    Grow(Vec3(model[3]));
  }

  void Particles(const engine::ParticleEffect& pe) {
    ++out_.particleEffects;
    for (const engine::Particle& p : pe.Particles()) {
      if (p.color.a <= 0.001f || p.size <= 0) continue;
      ParticleInstance& inst = out_.particles.emplace_back();
      inst.position[0] = p.position.x, inst.position[1] = p.position.y,
      inst.position[2] = p.position.z;
      inst.size = p.size;
      CopyColor(p.color, inst.color);
    }
  }

  // Each segment becomes two triangles, so three world points give two segments and 12 vertices.
  void Line(const engine::LineRenderer& lr) {
    ++out_.lineRenderers;
    if (!lr.visible || lr.width <= 0 || lr.points.size() < 2) return;
    std::vector<Vec3> pts = lr.WorldPoints();
    float half = lr.width * 0.5f;
    auto push = [&](const Vec3& p) {
      LineVertex& v = out_.lines.emplace_back();
      v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
      CopyColor(lr.color, v.color);
    };
    // The band turns about each segment to face the eye; joints get the average side so
    // consecutive segments meet without gaps.
    std::vector<Vec3> sides(pts.size(), Vec3(0));
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec3 dir = pts[i + 1] - pts[i];
      Vec3 mid = (pts[i] + pts[i + 1]) * 0.5f;
      // The cross product is perpendicular to both the segment and the line to the eye, so a band
      // widened along it shows its face to the camera.
      Vec3 side = glm::cross(dir, eye_ - mid);
      float len = glm::length(side);
      // A segment of no length, or one pointing straight at the eye, has no side. Skipping it
      // avoids a division by zero and leaves its ends to the neighbouring segments.
      if (len < 1e-9f) continue;
      side /= len;
      sides[i] += side;
      sides[i + 1] += side;
    }
    for (Vec3& s : sides) {
      float len = glm::length(s);
      // Only the direction of the sum counts, so a joint is as far from the centre line as an end.
      // Where no side was found, or two cancel out, the band narrows to a point.
      s = len > 1e-9f ? s / len * half : Vec3(0);
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec3 a0 = pts[i] - sides[i], a1 = pts[i] + sides[i];
      Vec3 b0 = pts[i + 1] - sides[i + 1], b1 = pts[i + 1] + sides[i + 1];
      push(a0), push(b0), push(b1);
      push(a0), push(b1), push(a1);
    }
  }

  SceneBatches& out_;
  Vec3 eye_;
  bool first_ = true;
};

}  // namespace

void SceneBatches::Clear() {
  // Groups that stayed empty for a whole frame go (a capsule that was stretched for a while).
  std::erase_if(batches, [](const MeshBatch& b) { return b.instances.empty(); });
  // This has to follow the erase: cleared first, every group would look empty and lose its memory.
  for (MeshBatch& b : batches) b.instances.clear();
  particles.clear();
  lines.clear();
  meshRenderers = lineRenderers = particleEffects = 0;
  boundsMin = boundsMax = Vec3(0);
}

MeshBatch& SceneBatches::BatchFor(const MeshFit& fit, bool transparent) {
  for (MeshBatch& b : batches)
    if (b.mesh == fit && b.transparent == transparent) return b;
  MeshBatch& b = batches.emplace_back();
  b.mesh = fit;
  b.transparent = transparent;
  return b;
}

void CollectScene(const engine::World& world, const Vec3& eye, SceneBatches& out) {
  out.Clear();
  Collector collector(out, eye);
  for (const auto& root : world.Roots()) collector.Walk(*root);
  for (MeshBatch& b : out.batches) b.visible = b.instances.size();
}

namespace {

// The radius about its centre that holds a unit mesh.
float UnitRadius(const MeshFit& fit) {
  // The box value is half the diagonal of a unit cube, 0.86603, and the default is half that of a
  // unit square, 0.70711, both rounded up so the sphere never cuts a corner.
  switch (fit.kind) {
    case engine::MeshKind::Box:
      return 0.8661f;
    case engine::MeshKind::Sphere:
      return 0.5f;
    case engine::MeshKind::Capsule:
      return std::max(0.5f, fit.proportion * 0.5f);
    default:
      return 0.7072f;
  }
}

}  // namespace

void CullToView(SceneBatches& batches, const engine::Mat4& viewProjection) {
  // The six planes of the view volume, from the rows of the matrix (x, y and z within w).
  const engine::Mat4 t = glm::transpose(viewProjection);
  // After the transpose t[i] is row i of the matrix. A point is in view when x lies between -w and
  // w, so w + x and w - x must both be at least zero, and likewise for y and z.
  engine::Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                            t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // With normals of unit length the plane equation gives a distance in world units, which can be
  // compared with a radius.
  for (engine::Vec4& p : planes) p /= glm::length(Vec3(p));
  for (MeshBatch& b : batches.batches) {
    const float unit = UnitRadius(b.mesh);
    auto inside = [&](const MeshInstance& inst) {
      const float* m = inst.model;
      Vec3 centre(m[12], m[13], m[14]);
      // The longest column is the largest stretch of any axis, so the sphere still holds an
      // unevenly scaled mesh: a sphere scaled by 1, 3, 1 gets a radius of 1.5.
      float scale =
          std::max({glm::length(Vec3(m[0], m[1], m[2])), glm::length(Vec3(m[4], m[5], m[6])),
                    glm::length(Vec3(m[8], m[9], m[10]))});
      float r = unit * scale;
      for (const engine::Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -r) return false;
      return true;
    };
    // The stable form keeps the order of the walk within both the visible and the hidden part.
    auto split = std::stable_partition(b.instances.begin(), b.instances.end(), inside);
    b.visible = static_cast<size_t>(split - b.instances.begin());
  }
}

}  // namespace render
