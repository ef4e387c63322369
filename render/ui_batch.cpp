/*
 * Turns draw list items into quads of six vertices and splits them into ranges by texture.
 * BuildUiBatch chooses the mode and texture coordinates, one quad per glyph for text and one per
 * picture, and Writer computes the corners and appends them. Quads stay in list order, because
 * later ones are painted over earlier ones. The batch is added to and not cleared here, so whoever
 * reuses it has to empty it first.
 */
#include "render/ui_batch.h"

#include <cmath>

#include "engine/ui/pictures.h"
#include "render/font.h"
#include "render/icons.h"

namespace render {

using engine::DrawItem;
using engine::Vec2;

namespace {

struct QuadSpec {
  Vec2 min, max;  // screen rectangle before rotation
  Vec2 uvMin{0, 0}, uvMax{1, 1};
  UiMode mode = UiMode::Solid;
};

class Writer {
 public:
  explicit Writer(UiBatch& out) : out_(out) {}

  void Quad(const DrawItem& item, const QuadSpec& q, const std::string& png) {
    // Only neighbouring quads share a range: atlas, PNG, atlas makes three, since joining the two
    // atlas runs would change what is painted over what.
    if (out_.ranges.empty() || out_.ranges.back().png != png)
      out_.ranges.push_back({static_cast<int>(out_.vertices.size()), 0, png});
    float radians = item.rotationDegrees * engine::kDegToRad;
    float c = std::cos(radians), s = std::sin(radians);
    Vec2 centre = (q.min + q.max) * 0.5f, half = (q.max - q.min) * 0.5f;
    Vec2 itemCentre = item.rect.Center(), itemHalf = item.rect.Size() * 0.5f;
    auto corner = [&](float fx, float fy) {
      UiVertex v{};
      Vec2 p(fx ? q.max.x : q.min.x, fy ? q.max.y : q.min.y);
      Vec2 d = p - item.pivot;
      // Glyphs turn about the pivot of the whole item too, so a rotated text stays in one piece.
      Vec2 r = item.pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
      v.position[0] = r.x, v.position[1] = r.y;
      v.uv[0] = fx ? q.uvMax.x : q.uvMin.x;
      v.uv[1] = fy ? q.uvMax.y : q.uvMin.y;
      // Fills and shapes are measured over the element, not over one glyph of it.
      Vec2 local =
          q.mode == UiMode::DistanceField && !item.text.empty() ? p - centre : p - itemCentre;
      Vec2 h = q.mode == UiMode::DistanceField && !item.text.empty() ? half : itemHalf;
      // The offset is taken before the rotation, so the shader measures shapes and fills in an
      // upright box even when the quad is turned.
      v.local[0] = local.x, v.local[1] = local.y;
      v.half[0] = h.x, v.half[1] = h.y;
      v.color[0] = item.color.r, v.color[1] = item.color.g, v.color[2] = item.color.b;
      v.color[3] = item.color.a;
      v.params[0] = static_cast<float>(q.mode);
      // Text gets no fill, as its offsets span a single glyph and a fill would cut every letter
      // separately.
      v.params[1] = item.text.empty() ? static_cast<float>(item.fillMethod) : 0;
      v.params[2] = item.fillAmount;
      if (item.clipped) {
        v.clip[0] = item.clip.min.x, v.clip[1] = item.clip.min.y;
        v.clip[2] = item.clip.max.x, v.clip[3] = item.clip.max.y;
      } else {
        // Limits far beyond any screen let the shader run the same clip test on unclipped items.
        v.clip[0] = v.clip[1] = -1e9f;
        v.clip[2] = v.clip[3] = 1e9f;
      }
      return v;
    };
    UiVertex a = corner(0, 0), b = corner(1, 0), cc = corner(1, 1), d = corner(0, 1);
    // The two triangles share the diagonal from a to cc.
    for (const UiVertex& v : {a, b, cc, a, cc, d}) out_.vertices.push_back(v);
    out_.ranges.back().count += 6;
  }

 private:
  UiBatch& out_;
};

}  // namespace

void BuildUiBatch(const engine::DrawList& list, Font& font, const Icons& icons, UiBatch& out) {
  Writer writer(out);
  std::vector<GlyphQuad> glyphs;
  const float atlasSize = 1.f / static_cast<float>(kAtlasSize);
  for (const DrawItem& item : list.items) {
    if (item.color.a <= 0.001f) continue;
    if (item.kind == DrawItem::Kind::Text) {
      glyphs.clear();
      font.Layout(item, glyphs);
      for (const GlyphQuad& g : glyphs)
        writer.Quad(item, {g.min, g.max, g.uvMin, g.uvMax, UiMode::DistanceField}, "");
      continue;
    }
    if (item.picture.empty()) continue;
    if (item.fillMethod != engine::FillMethod::None && item.fillAmount <= 0) continue;
    QuadSpec q{item.rect.min, item.rect.max};
    std::string png;
    const std::string& name = item.picture;
    // These three shapes are computed in the shader and come before the icon lookup, so an icon of
    // the same name would not be reached. A name that matches nothing below stays a solid
    // rectangle.
    if (name == "rounded_rectangle") {
      q.mode = UiMode::RoundedRect;
    } else if (name == "circle") {
      q.mode = UiMode::Circle;
    } else if (name == "ring") {
      q.mode = UiMode::Ring;
    } else if (const AtlasCell* cell = icons.Find(name)) {
      q.mode = UiMode::DistanceField;
      // Atlas rows count downward while screen y counts upward, so the quad's lower edge takes the
      // cell's last row: a cell at y 64 with height 32 has its lower edge at 96.
      q.uvMin =
          Vec2(static_cast<float>(cell->x), static_cast<float>(cell->y + cell->height)) * atlasSize;
      q.uvMax =
          Vec2(static_cast<float>(cell->x + cell->width), static_cast<float>(cell->y)) * atlasSize;
    } else if (engine::Pictures::IsPng(name)) {
      q.mode = UiMode::Png;
      // PNG rows run top down.
      q.uvMin = Vec2(0, 1);
      q.uvMax = Vec2(1, 0);
      png = name;
    }
    writer.Quad(item, q, png);
  }
}

}  // namespace render
