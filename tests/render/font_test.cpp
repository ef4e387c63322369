// Text layout and font loading, on the CPU.
#include <gtest/gtest.h>

#include "render/font.h"
#include "render/renderer.h"

namespace {

using engine::TextAlign;
using engine::Vec2;

TEST(FontTest, AMissingFontFileIsAnErrorNamingThePath) {
  render::Atlas atlas;
  std::string error;
  EXPECT_EQ(render::Font::Load("/nowhere/ClawWard-Missing.ttf", atlas, &error), nullptr);
  EXPECT_NE(error.find("/nowhere/ClawWard-Missing.ttf"), std::string::npos) << error;

  // The renderer reports it the same way, before it needs any OpenGL.
  render::RendererOptions options;
  options.fontPath = "/nowhere/ClawWard-Missing.ttf";
  error.clear();
  EXPECT_EQ(render::Renderer::Create(options, &error), nullptr);
  EXPECT_NE(error.find("/nowhere/ClawWard-Missing.ttf"), std::string::npos) << error;
}

TEST(FontTest, DecodesUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(render::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(render::DecodeUtf8("x\xFFy"), (std::vector<uint32_t>{'x', 0xFFFD, 'y'}));
  EXPECT_EQ(render::DecodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

// Where the laid-out glyphs sit in a 600 x 300 rectangle for each alignment.
TEST(FontTest, AlignmentPlacesTheTextBlockInItsRectangle) {
  render::Atlas atlas;
  std::string error;
  auto font = render::Font::Load(render::kDefaultFontPath, atlas, &error);
  if (!font) GTEST_SKIP() << error;
  struct {
    TextAlign align;
    int column, row;  // -1 left/bottom, 0 centre, 1 right/top
  } cases[] = {{TextAlign::TopLeft, -1, 1},
               {TextAlign::Center, 0, 0},
               {TextAlign::BottomRight, 1, -1},
               {TextAlign::Left, -1, 0},
               {TextAlign::Top, 0, 1}};
  for (const auto& c : cases) {
    engine::DrawItem item;
    item.kind = engine::DrawItem::Kind::Text;
    item.text = "Heal\nthem all";
    item.fontSize = 60;
    item.align = c.align;
    item.rect = {{100, 100}, {700, 400}};
    std::vector<render::GlyphQuad> quads;
    font->Layout(item, quads);
    ASSERT_EQ(quads.size(), 11u);  // spaces and newlines leave no quad
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& q : quads) lo = glm::min(lo, q.min), hi = glm::max(hi, q.max);
    SCOPED_TRACE(int(c.align));
    // Glyph boxes carry the distance field's margin of a few pixels.
    const float margin = 12;
    EXPECT_GE(lo.x, 100 - margin);
    EXPECT_LE(hi.x, 700 + margin);
    EXPECT_GE(lo.y, 100 - margin);
    EXPECT_LE(hi.y, 400 + margin);
    // The edge (or the centre) the alignment names sits at the rectangle's; vertically the
    // ink starts a little inside the line box (ascender room, no descenders here).
    float x = c.column < 0 ? lo.x : c.column == 0 ? (lo.x + hi.x) / 2 : hi.x;
    float y = c.row < 0 ? lo.y : c.row == 0 ? (lo.y + hi.y) / 2 : hi.y;
    EXPECT_NEAR(x, c.column < 0 ? 100 : c.column == 0 ? 400 : 700, margin);
    EXPECT_NEAR(y, c.row < 0 ? 100 : c.row == 0 ? 250 : 400, margin + 20);
    EXPECT_GT(hi.y - lo.y, 100) << "two lines of 60 px";
  }
}

}  // namespace
