/*
 * Blends weighted shapes into one scale for the mesh by multiplying their contributions together,
 * with index checks guarding access to the weights.
 */
#include "engine/effects/blend_shape_mesh.h"

#include <string>

namespace engine {

void BlendShapeMesh::Describe(Fields& f) {
  f("shapes", shapes);
}

void BlendShapeMesh::Validate(FieldProblems& problems) const {
  for (size_t i = 0; i < shapes.size(); ++i)
    if (!std::isfinite(shapes[i].weight))
      problems.push_back({"shapes/" + std::to_string(i) + "/weight", "a weight must be a number"});
}

void BlendShapeMesh::SetWeight(int index, float weight) {
  if (index >= 0 && index < ShapeCount()) shapes[index].weight = weight;
}

float BlendShapeMesh::GetWeight(int index) const {
  return index >= 0 && index < ShapeCount() ? shapes[index].weight : 0.f;
}

Vec3 BlendShapeMesh::ScaleFactor() const {
  Vec3 s(1, 1, 1);
  // A shape of scale 0 at weight 50 contributes 0.5; alone at weight 150 it would give -0.5, which
  // the clamp below raises to 0.
  for (const BlendShape& b : shapes) s *= glm::mix(Vec3(1), b.scale, b.weight / 100.f);
  return glm::max(s, Vec3(0));
}

}  // namespace engine
