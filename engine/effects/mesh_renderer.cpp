/*
 * Lists a procedural mesh's fields for content and checks its size against its kind.
 */
#include "engine/effects/mesh_renderer.h"

namespace engine {

void MeshRenderer::Describe(Fields& f) {
  f("mesh", mesh);
  f("size", size);
  f("center", center);
  f("color", color);
  f("visible", visible);
}

void MeshRenderer::Validate(FieldProblems& problems) const {
  if (!(size.x >= 0 && size.y >= 0 && size.z >= 0))
    problems.push_back({"size", "a mesh size cannot be negative"});
  // Equal diameters are refused too, as they leave the ring no width.
  if (mesh == MeshKind::Ring && size.z >= size.x)
    problems.push_back({"size", "a ring's inner diameter (z) must be below its outer one (x)"});
}

}  // namespace engine
