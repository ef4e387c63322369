#pragma once
// The 32 physics layers: their names and which pairs collide. Process-wide; set from the
// project settings asset when content loads (every pair collides until then).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  // The layer's number, or -1 if no layer has that name.
  static int ByName(std::string_view name);
  static const std::string& Name(int layer);
  static void SetName(int layer, std::string name);
  // A mask with a bit for each named layer (unknown names add nothing).
  static uint32_t Mask(std::initializer_list<std::string_view> names);
  static bool Collides(int a, int b);
  static void SetCollides(int a, int b, bool collides);
  // The layers that `layer` collides with, as a mask.
  static uint32_t CollisionMask(int layer);
  // Back to unnamed layers that all collide (for tests).
  static void Reset();
};

// The project settings asset: layer names and the pairs of layers that do not collide.
//   { "type": "ProjectSettings", "layers": ["Default", ..., "Enemy", "Player"],
//     "ignoreCollisions": [["Enemy", "Grabbed"], ["Ally", "Ally"]] }
class ProjectSettings : public Asset {
 public:
  std::vector<std::string> layers;  // index = layer number; empty names allowed
  std::vector<std::vector<std::string>> ignoreCollisions;

  void Describe(Fields& f) override {
    f("layers", layers);
    f("ignoreCollisions", ignoreCollisions);
  }
  void Validate(FieldProblems& problems) const override;
  // Makes these the process-wide layers.
  void Apply() const;
};

}  // namespace engine
