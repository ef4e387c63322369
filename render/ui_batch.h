#pragma once
// The UI draw list turned into one vertex list: every picture and glyph is a quad, and the
// shader tells the kinds apart by a mode per vertex, so the whole canvas is one draw call
// (plus one per PNG picture in use).
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"

namespace render {

class Font;
class Icons;

// How the UI shader fills a quad.
enum class UiMode { Solid = 0, RoundedRect = 1, Circle = 2, Ring = 3, DistanceField = 4, Png = 5 };

struct UiVertex {
  float position[2];  // screen pixels
  float uv[2];        // atlas or PNG coordinates
  float local[2];     // offset from the element's centre before rotation, pixels
  float half[2];      // half the element's size, pixels
  float color[4];
  float params[4];  // mode, fill method, fill amount, unused
  float clip[4];    // min x, min y, max x, max y in screen pixels
};

struct UiBatch {
  struct Range {
    int first = 0;
    int count = 0;
    std::string png;  // empty: the atlas
  };
  std::vector<UiVertex> vertices;
  std::vector<Range> ranges;
  void Clear() {
    vertices.clear();
    ranges.clear();
  }
};

// Appends a draw list (back to front) to the batch.
void BuildUiBatch(const engine::DrawList& list, Font& font, const Icons& icons, UiBatch& out);

}  // namespace render
