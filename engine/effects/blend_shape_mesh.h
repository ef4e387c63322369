#pragma once
// BlendShapeMesh: weighted shapes (0..100) over the MeshRenderer on the same object. Each shape
// scales the mesh toward its own scale as its weight rises, so a shape with scale (0, 0, 0)
// at weight 100 shrinks the mesh away (the ice around a frozen zombie).
#include <vector>

#include "engine/core/component.h"

namespace engine {

struct BlendShape {
  Vec3 scale{1, 1, 1};  // of the mesh at weight 100
  float weight = 0;
  void Describe(Fields& f) {
    f("scale", scale);
    f("weight", weight);
  }
};

class BlendShapeMesh : public Component {
 public:
  std::vector<BlendShape> shapes;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  int ShapeCount() const { return static_cast<int>(shapes.size()); }
  // Out-of-range shapes are ignored (and read as 0).
  void SetWeight(int index, float weight);
  float GetWeight(int index) const;
  // The scale the shapes give the mesh right now (the renderer multiplies the mesh size).
  Vec3 ScaleFactor() const;
};

}  // namespace engine
