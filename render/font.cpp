/*
 * Turns UTF-8 text into textured quads. Load parses a TrueType file, sets the shared bake scale
 * and bakes a starting set of glyphs; GlyphFor bakes later ones on demand, writing a distance
 * field into the shared atlas and caching its metrics by code point. LineWidth and Layout both
 * decode the text, fetch glyphs through that cache and advance a pen with kerning, so either may
 * write to the atlas. Layout uses LineWidth to align each line, and the two must advance the pen
 * identically.
 */
#include "render/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow=local"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace render {

using engine::TextAlign;
using engine::Vec2;

namespace {

// The height glyphs are baked at and the reach of their distance field, in baked pixels.
constexpr float kBakeHeight = 48;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// The field falls by 128 / 6 = 21.3 per baked pixel, so it goes from 128 on the edge to 0 six
// pixels outside, just where the padding ends.
constexpr float kDistanceScale = 128.f / kPadding;

}  // namespace

struct Font::Impl {
  // The info keeps pointers into these bytes, so they must stay alive and unmoved for as long as
  // the font is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// Defined here, where Impl is complete; the header only declares it, and unique_ptr cannot delete
// an incomplete type.
Font::~Font() = default;

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes: 110 one, 1110 two, 11110
    // three. A stray continuation byte or a lead of F8 and up gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text counts as malformed too, which keeps the reads of
    // text[i + k] in range.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload, five, four or three bits. For E2 86 92 it leaves 2,
    // then the loop makes 0x86 and finally 0x2192.
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(text[i + k]);
      if ((n >> 6) != 2) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // Only the lead byte is skipped, so decoding picks up again at a valid character that follows
    // a broken sequence.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<Font> Font::Load(const std::string& path, Atlas& atlas, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read the font file " + path +
             " (on Debian it comes with the fonts-dejavu-core package)";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  font->impl_->data.assign(std::istreambuf_iterator<char>(file), {});
  const unsigned char* bytes = font->impl_->data.data();
  // The empty test comes first because the calls after it read the font's header from these bytes.
  if (font->impl_->data.empty() ||
      !stbtt_InitFont(&font->impl_->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
    *error = "the font file " + path + " is not a TrueType font";
    return nullptr;
  }
  font->atlas_ = &atlas;
  // GlyphFor uses the scale and the atlas pointer, so both have to be set before the first glyph
  // is baked below.
  font->bakeScale_ = stbtt_ScaleForPixelHeight(&font->impl_->info, kBakeHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font->impl_->info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * font->bakeScale_;
  // The printable ASCII range up front; anything else is baked the first time it is drawn.
  for (uint32_t cp = 32; cp < 127; ++cp) font->GlyphFor(cp);
  // And the two signs the panels write between numbers: "Wave 3/4 · 6 left", "5.0 → 5.8".
  font->GlyphFor(0xB7);
  font->GlyphFor(0x2192);
  return font;
}

// The returned reference stays valid while other glyphs are added, since unordered_map does not
// move its elements when it rehashes.
const Font::Glyph& Font::GlyphFor(uint32_t codepoint) {
  auto found = glyphs_.find(codepoint);
  if (found != glyphs_.end()) return found->second;
  Glyph g;
  stbtt_fontinfo* info = &impl_->info;
  g.index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
  // A character the font lacks is drawn as a question mark. U+FFFD is exempt and keeps glyph 0,
  // the font's own missing-glyph shape.
  if (g.index == 0 && codepoint != 0xFFFD) g.index = stbtt_FindGlyphIndex(info, '?');
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info, g.index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * bakeScale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(info, bakeScale_, g.index, kPadding, kOnEdge,
                                         kDistanceScale, &w, &h, &xoff, &yoff);
  // A glyph without an outline, such as the space, has no bitmap; it is cached with its advance
  // alone and still moves the pen.
  if (sdf) {
    g.cell = atlas_->Allocate(w, h);
    // Without room in the atlas the glyph is cached with an invalid cell: Layout leaves it out but
    // keeps its spacing.
    if (g.cell.valid)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) atlas_->Pixel(g.cell, x, y) = sdf[y * w + x];
    g.xoff = static_cast<float>(xoff);
    g.yoff = static_cast<float>(yoff);
    stbtt_FreeSDF(sdf, nullptr);
  }
  return glyphs_.emplace(codepoint, g).first->second;
}

float Font::LineWidth(std::string_view line, float fontSize) {
  float s = fontSize / kBakeHeight;
  float width = 0;
  int previous = -1;
  for (uint32_t cp : DecodeUtf8(line)) {
    const Glyph& g = GlyphFor(cp);
    if (previous >= 0)
      width += static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, previous, g.index)) *
               bakeScale_ * s;
    width += g.advance * s;
    previous = g.index;
  }
  return width;
}

// Appends to `out` without clearing it, so the quads of several items can gather in one vector.
void Font::Layout(const engine::DrawItem& item, std::vector<GlyphQuad>& out) {
  if (item.text.empty() || item.fontSize <= 0) return;
  std::vector<std::string_view> lines;
  std::string_view rest = item.text;
  for (;;) {
    size_t nl = rest.find('\n');
    // A trailing newline yields a last empty line, so "a\n" counts as two lines in the block
    // height.
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  const float s = item.fontSize / kBakeHeight;
  const float lineHeight = item.fontSize;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  const engine::ScreenRect& r = item.rect;
  int column = 0, row = 0;  // -1 / 0 / 1: left centre right, top middle bottom
  switch (item.align) {
    case TextAlign::TopLeft:
      column = -1, row = -1;
      break;
    case TextAlign::Top:
      column = 0, row = -1;
      break;
    case TextAlign::TopRight:
      column = 1, row = -1;
      break;
    case TextAlign::Left:
      column = -1, row = 0;
      break;
    case TextAlign::Center:
      column = 0, row = 0;
      break;
    case TextAlign::Right:
      column = 1, row = 0;
      break;
    case TextAlign::BottomLeft:
      column = -1, row = 1;
      break;
    case TextAlign::Bottom:
      column = 0, row = 1;
      break;
    case TextAlign::BottomRight:
      column = 1, row = 1;
      break;
  }
  // With y up, two lines at size 20 in a rectangle from 0 to 100 start at 100 for top, 70 for
  // middle and 40 for bottom.
  float top = row < 0    ? r.max.y
              : row == 0 ? r.Center().y + blockHeight * 0.5f
                         : r.min.y + blockHeight;
  const float atlasSize = static_cast<float>(atlas_->Size());
  for (size_t li = 0; li < lines.size(); ++li) {
    float width = LineWidth(lines[li], item.fontSize);
    float x = column < 0 ? r.min.x : column == 0 ? r.Center().x - width * 0.5f : r.max.x - width;
    float baseline = top - static_cast<float>(li) * lineHeight - ascent_ * s;
    int previous = -1;
    for (uint32_t cp : DecodeUtf8(lines[li])) {
      const Glyph& g = GlyphFor(cp);
      if (previous >= 0)
        x += static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, previous, g.index)) *
             bakeScale_ * s;
      if (g.cell.valid) {
        GlyphQuad q;
        // yoff counts down from the baseline while the screen's y runs up, hence the subtractions.
        // With yoff -40, height 52 and s 0.5 the quad reaches from 6 below the baseline to 20
        // above it.
        q.min = Vec2(x + g.xoff * s, baseline - (g.yoff + static_cast<float>(g.cell.height)) * s);
        q.max = Vec2(x + (g.xoff + static_cast<float>(g.cell.width)) * s, baseline - g.yoff * s);
        // The quad's bottom takes the cell's last row, because the bitmap's rows run downward;
        // swapping the two v values would flip the glyph.
        q.uvMin = Vec2(static_cast<float>(g.cell.x) / atlasSize,
                       static_cast<float>(g.cell.y + g.cell.height) / atlasSize);
        q.uvMax = Vec2(static_cast<float>(g.cell.x + g.cell.width) / atlasSize,
                       static_cast<float>(g.cell.y) / atlasSize);
        out.push_back(q);
      }
      x += g.advance * s;
      previous = g.index;
    }
  }
}

}  // namespace render
