// Frames of a crowd at the phone's resolution on this machine's OpenGL, offscreen: frames per
// second (the driver's work included: each frame is finished before the next), the CPU time
// of the renderer's own work, and the draw calls, which must not grow with the crowd.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "render/gl_context.h"
#include "render/renderer.h"
#include "tests/render/render_scenes.h"

namespace {

struct Gpu {
  std::unique_ptr<render::GlContext> context;
  std::unique_ptr<render::Renderer> renderer, withoutShadows;
  std::string problem;
};

Gpu& SharedGpu() {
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
    g.renderer = render::Renderer::Create({}, &g.problem);
    render::RendererOptions flat;
    flat.shadows = false;
    if (g.renderer) g.withoutShadows = render::Renderer::Create(flat, &g.problem);
    return made;
  }();
  return gpu;
}

void BM_CrowdFrame(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) {
    state.SkipWithError(gpu.problem.c_str());
    return;
  }
  const int zombies = static_cast<int>(state.range(0));
  engine::World world;
  render_scenes::AddCamera(world);
  render_scenes::AddGround(world);
  render_scenes::AddLandmark(world);
  render_scenes::AddCrowd(world, zombies);
  // The second argument switches the sun's shadows off, to show what they cost.
  render::Renderer& r = state.range(1) ? *gpu.renderer : *gpu.withoutShadows;
  r.Draw(world, 540, 960);
  glFinish();
  double cpuMs = 0, ownMs = 0;
  int calls = 0;
  for (auto _ : state) {
    r.Draw(world, 540, 960);
    glFinish();
    cpuMs += r.Stats().cpuMilliseconds;
    ownMs += r.Stats().ownMilliseconds;
    calls = r.Stats().drawCalls;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["renderer_own_ms"] = ownMs / static_cast<double>(state.iterations());
  state.counters["draw_thread_ms"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = calls;
  state.counters["instances"] = r.Stats().meshInstances;
  state.counters["instances_in_view"] = r.Stats().meshInstancesInView;
}
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"zombies", "shadows"})
    ->ArgsProduct({{200, 1000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
