#pragma once
// LineRenderer: a flat band through two or more points (the onboarding guide line), drawn
// facing the camera. Points are in world space, or in the object's space when `useWorldSpace`
// is off.
#include <vector>

#include "engine/core/component.h"

namespace engine {

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points{Vec3(0, 0, 0), Vec3(0, 0, 1)};
  float width = 0.2f;
  Color color;
  bool useWorldSpace = true;
  bool visible = true;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  int PositionCount() const { return static_cast<int>(points.size()); }
  void SetPositionCount(int n);
  // Out-of-range indices are ignored.
  void SetPosition(int index, const Vec3& p);
  // The points in world space, for the renderer.
  std::vector<Vec3> WorldPoints() const;
};

}  // namespace engine
