#pragma once
// MeshRenderer: a procedural mesh drawn at its object with its own material colour.
// `size` is the mesh's extent along x, y, z in the object's local units: a box's edges, a
// sphere's diameter (x), a capsule's or cylinder's diameter (x) and height (y), a cone's base
// diameter (x) and height (y), a plane's width (x) and depth (z), a ring's outer diameter (x),
// thickness (y) and inner diameter (z). The mesh is centred on `center`.
#include <span>

#include "engine/core/component.h"

namespace engine {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring };

template <>
struct EnumNames<MeshKind> {
  static constexpr const char* kNames[] = {"box",  "sphere", "capsule", "cylinder",
                                           "cone", "plane",  "ring"};
  static constexpr std::span<const char* const> names{kNames};
};

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  Vec3 size{1, 1, 1};
  Vec3 center{0, 0, 0};
  Color color;
  bool visible = true;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  void SetColor(const Color& c) { color = c; }
};

}  // namespace engine
