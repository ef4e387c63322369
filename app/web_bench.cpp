#include "app/web_bench.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "render/renderer.h"

namespace app {

namespace {

// Smoothed like the desktop overlay, so the text is readable.
struct FrameFigures {
  double frameMs = 16.7, renderMs = 0;
  double lastStart = 0;
};
FrameFigures figures;

}  // namespace

void WebFrameTimed(double startMs, double endMs, double renderMs) {
  constexpr double k = 0.1;
  // The whole frame is start to start: the browser's own work between callbacks counts too.
  if (figures.lastStart > 0) figures.frameMs += (startMs - figures.lastStart - figures.frameMs) * k;
  figures.lastStart = startMs;
  figures.renderMs += (renderMs - figures.renderMs) * k;
  (void)endMs;
}

std::string WebFrameText(const engine::World& world, const render::Renderer& renderer) {
  const render::FrameStats& s = renderer.Stats();
  char text[256];
  std::snprintf(text, sizeof text,
                "%.0f fps  %.1f ms\nrender %.1f ms\nobjects %zu  meshes %d  particles %d\n"
                "draw calls %d",
                figures.frameMs > 0 ? 1000.0 / figures.frameMs : 0.0, figures.frameMs,
                figures.renderMs, world.ObjectCount(), s.meshInstances, s.particles, s.drawCalls);
  return text;
}

int RunWebBench(const std::string& name) {
  std::fprintf(stderr, "clawward: no benchmark named %s\n", name.c_str());
  return 2;
}

}  // namespace app
