#pragma once
// The named icon pictures, drawn as distance fields from a few 2D primitives and baked into the
// atlas once. The plain shapes (rectangle, rounded rectangle, circle, ring) are not here: the
// UI shader draws them exactly at any size and proportion.
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/atlas.h"

namespace render {

class Icons {
 public:
  // Bakes every icon into the atlas.
  void Bake(Atlas& atlas);
  // The atlas cell of an icon, or null for a name that is not an icon.
  const AtlasCell* Find(std::string_view name) const;
  // Signed distance from the icon's outline (negative inside) at p in -1..1 (y up).
  static float Distance(std::string_view name, float x, float y);

 private:
  std::unordered_map<std::string, AtlasCell> cells_;
};

}  // namespace render
