#pragma once
// One 8-bit texture page holding distance fields: the font's glyphs and the icon pictures.
// Cells are packed in shelves; the page grows no further once full (a glyph that does not fit
// is simply not drawn), which at our sizes never happens.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

inline constexpr int kAtlasSize = 1024;

struct AtlasCell {
  int x = 0, y = 0, width = 0, height = 0;
  bool valid = false;
};

class Atlas {
 public:
  explicit Atlas(int size = kAtlasSize);

  int Size() const { return size_; }
  // A cell of this size, filled by the caller through Pixel(); invalid when the page is full.
  AtlasCell Allocate(int width, int height);
  uint8_t& Pixel(const AtlasCell& cell, int x, int y) {
    return pixels_[static_cast<size_t>(cell.y + y) * size_ + cell.x + x];
  }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Set by every allocation: the texture needs uploading again.
  bool dirty = true;

 private:
  int size_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace render
