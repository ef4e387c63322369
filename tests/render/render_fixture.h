#pragma once
// One offscreen OpenGL context and renderer for the whole test program (making a context is
// the slow part). Tests skip only when no context can be made at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_service.h"
#include "render/gl_context.h"
#include "render/renderer.h"

namespace render_test {

struct Gpu {
  std::unique_ptr<render::GlContext> context;
  std::unique_ptr<render::Renderer> renderer;
  std::string problem;
};

inline Gpu& SharedGpu() {
  // Kept until the process ends: tearing a context down leaks inside the GL driver, which the
  // leak checker would pin on us.
  static Gpu& gpu = *[] {
    auto* made = new Gpu;
    Gpu& g = *made;
    render::ContextError error;
    g.context = render::GlContext::CreateOffscreen(&error);
    if (!g.context) {
      g.problem = error.message;
      return made;
    }
    std::string why;
    g.renderer = render::Renderer::Create({}, &why);
    if (!g.renderer) g.problem = why;
    return made;
  }();
  return gpu;
}

// A frame's pixels with helpers that read them in screen pixels (origin bottom left).
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        if (pred(At(x, y))) ++n;
    return n;
  }
  template <class Pred>
  int CountAll(Pred pred) const {
    return Count(0, 0, width, height, pred);
  }
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gpu& gpu = SharedGpu();
    if (!gpu.renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << gpu.problem;
  }
  render::Renderer& renderer() { return *SharedGpu().renderer; }
  // Draws as the window loop does: the UI laid out for the frame's size, then the frame.
  Frame Draw(engine::World& world, int width = 270, int height = 480) {
    world.GetService<engine::UiService>().SetScreenSize(
        engine::Vec2(static_cast<float>(width), static_cast<float>(height)));
    renderer().Draw(world, width, height);
    Frame f{width, height, renderer().ReadPixels()};
    // Set CLAWWARD_RENDER_TEST_PICTURES to a folder to look at what the tests saw.
    if (const char* dir = std::getenv("CLAWWARD_RENDER_TEST_PICTURES")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->test_suite_name()) + "." + info->name();
      for (char& c : name)
        if (c == '/') c = '_';
      std::string error;
      renderer().SaveScreenshot(std::string(dir) + "/" + name + ".png", &error);
    }
    return f;
  }
};

inline bool IsRed(const uint8_t* p) {
  return p[0] > 120 && p[1] < 70 && p[2] < 70;
}

}  // namespace render_test
