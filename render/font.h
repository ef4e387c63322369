#pragma once
// Text through stb_truetype: glyphs are baked once as signed distance fields into the atlas,
// so one bake reads sharp at every size from a small label to a big title. Layout is plain
// CPU work (tests and the UI pass share it).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/draw_list.h"
#include "render/atlas.h"

namespace render {

inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One glyph placed on screen: pixels (origin bottom left) and its place in the atlas (0..1).
struct GlyphQuad {
  engine::Vec2 min, max;
  engine::Vec2 uvMin, uvMax;
};

class Font {
 public:
  ~Font();
  // Reads a TrueType file. Null with `error` naming the path when it cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::string& path, Atlas& atlas, std::string* error);

  // Lays out a text item in its rectangle (lines split at '\n', UTF-8) before rotation.
  void Layout(const engine::DrawItem& item, std::vector<GlyphQuad>& out);
  // The width in pixels of one line at a line height of `fontSize`.
  float LineWidth(std::string_view line, float fontSize);

 private:
  struct Glyph {
    AtlasCell cell;
    float xoff = 0, yoff = 0;  // bitmap's top left from the pen, baked pixels, y down
    float advance = 0;         // baked pixels
    int index = 0;             // glyph index in the font
  };
  Font() = default;
  const Glyph& GlyphFor(uint32_t codepoint);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Atlas* atlas_ = nullptr;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  float bakeScale_ = 1;
  float ascent_ = 0;  // baked pixels
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace render
