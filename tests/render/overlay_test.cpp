// The debug overlay: laid out by the window loop, drawn by the renderer over everything.
#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "engine/ui/draw_list.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_scenes.h"

namespace {

using render_test::Frame;

class OverlayTest : public render_test::RenderTest {
 protected:
  // The renderer is shared by every test: leave it without an overlay.
  void TearDown() override {
    if (SharedGpuReady()) renderer().SetOverlay(engine::DrawList{});
  }
  static bool SharedGpuReady() { return render_test::SharedGpu().renderer != nullptr; }
};

// Well below the sky in every channel (the backing lets some of the scene through).
bool IsDark(const uint8_t* p) {
  return p[0] < 80 && p[1] < 100 && p[2] < 130;
}
bool IsWhite(const uint8_t* p) {
  return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

TEST_F(OverlayTest, SitsInTheTopLeftCornerOverTheSceneAndGoesWithEmptyText) {
  engine::World world;
  render_scenes::AddCamera(world);
  const int w = 270, h = 480;
  engine::DrawList overlay;
  app::LayOutOverlay("60 fps  16.7 ms\nobjects 12", engine::Vec2(w, h), renderer(), overlay);
  ASSERT_EQ(overlay.items.size(), 2u);
  renderer().SetOverlay(overlay);
  Frame f = Draw(world, w, h);

  // A dark backing in the corner with white text on it; the far corner is the sky.
  const engine::DrawItem& back = overlay.items[0];
  int x1 = static_cast<int>(back.rect.max.x), y0 = static_cast<int>(back.rect.min.y);
  ASSERT_GT(x1, 20);
  ASSERT_LT(y0, h - 20);
  int area = x1 * (h - y0);
  EXPECT_GT(f.Count(0, y0, x1, h, IsDark), area / 2);
  EXPECT_GT(f.Count(0, y0, x1, h, IsWhite), 20);
  EXPECT_EQ(f.Count(x1 + 2, 0, w, y0 - 2, IsDark), 0);

  app::LayOutOverlay("", engine::Vec2(w, h), renderer(), overlay);
  EXPECT_TRUE(overlay.items.empty());
  renderer().SetOverlay(overlay);
  Frame plain = Draw(world, w, h);
  EXPECT_EQ(plain.Count(0, y0, x1, h, IsDark), 0);
}

}  // namespace
