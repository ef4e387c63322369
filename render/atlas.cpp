#include "render/atlas.h"

namespace render {

Atlas::Atlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) {}

AtlasCell Atlas::Allocate(int width, int height) {
  // One pixel of gutter keeps linear filtering from bleeding a neighbour in.
  int w = width + 1, h = height + 1;
  if (w > size_ || h > size_) return {};
  if (shelfX_ + w > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > size_) return {};
  AtlasCell cell{shelfX_, shelfY_, width, height, true};
  shelfX_ += w;
  if (h > shelfHeight_) shelfHeight_ = h;
  dirty = true;
  return cell;
}

}  // namespace render
