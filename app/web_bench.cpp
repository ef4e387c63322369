/*
 * Smooths frame timings for the browser overlay's text and, separately, runs two benchmarks on a
 * crowded level. Both benchmarks build a CrowdLevel, refill its crowd after each step, leave the
 * warm-up frames out of the figures and send their samples through Percentile to Report. The
 * simulation-only run is a plain loop that finishes before RunWebBench returns. The drawn run has
 * to let the browser show its frames, so its state sits behind a global and a main-loop callback
 * collects the samples, then reports once it has enough.
 */
#include "app/web_bench.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/level_start.h"
#include "engine/audio/audio.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/save/save_store.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"
#include "render/gl_context.h"
#include "render/renderer.h"

namespace app {

namespace {

// Smoothed like the desktop overlay, so the text is readable.
struct FrameFigures {
  // Starts at the length of a frame at 60 per second, so the first texts are plausible before the
  // average settles.
  double frameMs = 16.7, renderMs = 0;
  double lastStart = 0;
};
FrameFigures figures;

}  // namespace

void WebFrameTimed(double startMs, double endMs, double renderMs) {
  // Each frame moves the average a tenth of the way: at 16.7 ms, a frame of 26.7 ms gives 17.7.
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

namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int kLevelScene = 3;
constexpr int kWarmUpFrames = 120;

// Level 3 in play with `crowd` zombies walking in from the spawn points, kept at that size, as
// the native benchmarks set it up (bench/game/level_setup.h), so the two can be compared.
struct CrowdLevel {
  // The order matters: the scene is entered and stepped once before the managers are fetched, and
  // the pool is generated before TopUp spawns from the level. For 300 zombies spawnCount is 320.
  explicit CrowdLevel(int crowdSize) : crowd(crowdSize) {
    engine::Log::SetVerbose(false);
    engine::SaveStore::Install(nullptr);
    engine::Audio::Unload();
    engine::Pictures::SetContentRoot("/content");
    library = std::make_unique<engine::ContentLibrary>("/content");
    world.SetSceneSource(library.get());
    app::EnterLevel(world, kLevelScene, app::LevelEntry::Direct);
    world.Frame(kStep);
    game::PoolManager* pools = game::PoolManager::Instance();
    pools->spawnCount = crowd + 20;
    pools->GeneratePoolForObjects();
    spawner = game::SpawnManager::Instance();
    game::GameManager::SetGameState(game::GameState::started);
    zombie = library->LoadTemplate("templates/zombie.json");
  }
  // Ends only when waveEnemies reaches the crowd size, so it relies on SpawnAnEnemy adding to that
  // list.
  void TopUp() {
    while (static_cast<int>(spawner->waveEnemies.size()) < crowd)
      spawner->SpawnAnEnemy(zombie, spawner->GetRandomPoint());
  }

  // Declared before world, so it is destroyed after it: the world is given a plain pointer to it.
  std::unique_ptr<engine::ContentLibrary> library;
  engine::World world;
  const int crowd;
  game::SpawnManager* spawner = nullptr;
  engine::TemplateRef zombie;
};

// Takes a copy, so sorting leaves the caller's samples in order. Picks one sample without
// interpolating: of 600, p 0.5 reads index 300 and p 0.99 index 594. The min keeps p = 1 inside
// the vector.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Report(const nlohmann::json& figures) {
  std::string text = figures.dump();
  std::printf("figures: %s\n", text.c_str());
  // clang-format off
  EM_ASM({ if (Module.clawwardBench) Module.clawwardBench(JSON.parse(UTF8ToString($0))); },
         text.c_str());
  // clang-format on
}

// The simulation alone: the crowd frame of the native benchmark (600 frames of 1 000 zombies
// after 120 to settle), timed frame by frame.
int RunCrowd() {
  constexpr int kFrames = 600;
  CrowdLevel level(1000);
  level.TopUp();
  for (int i = 0; i < kWarmUpFrames; ++i) {
    level.world.Frame(kStep);
    level.TopUp();
  }
  std::vector<double> ms;
  ms.reserve(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    // Only Frame lies between the two clock readings; refilling the crowd stays out of the sample.
    double start = emscripten_get_now();
    level.world.Frame(kStep);
    ms.push_back(emscripten_get_now() - start);
    level.TopUp();
  }
  Report({{"bench", "crowd"},
          {"zombies", level.crowd},
          {"frames", kFrames},
          {"median_us", Percentile(ms, 0.5) * 1000},
          {"p99_us", Percentile(ms, 0.99) * 1000}});
  return 0;
}

// Level 3 drawn at the page's size with 300 walking zombies: per frame the simulation (the
// world's frame less its drawing), the renderer's own time, and the whole frame from one browser
// callback to the next (which takes in what the browser does with the drawing).
struct DrawnCrowd {
  std::unique_ptr<render::GlContext> context;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<CrowdLevel> level;
  int width = 0, height = 0, frame = 0;
  double lastStart = 0;
  std::vector<double> simulation, drawing, whole;
};
// The main-loop callback takes no argument, so it finds its state here. It is not freed, since the
// callback goes on using it after RunDrawnCrowd has been left.
DrawnCrowd* drawn = nullptr;

void DrawnCrowdFrame() {
  constexpr int kFrames = 300;
  DrawnCrowd& d = *drawn;
  SDL_Event event;
  // Events are drained and dropped. The drawing size was read once at the start, so a resize does
  // not change it.
  while (SDL_PollEvent(&event)) {
  }
  double start = emscripten_get_now();
  auto& step = d.level->world.GetService<render::RenderStep>();
  d.level->world.Frame(kStep);
  // Read before Present and TopUp, so their cost shows only in the whole-frame interval. A 10 ms
  // frame with 4 ms of drawing counts as 6 ms of simulation.
  double frameMs = emscripten_get_now() - start;
  d.renderer->Present(d.width, d.height);
  d.level->TopUp();
  if (d.frame >= kWarmUpFrames) {
    d.simulation.push_back(frameMs - step.LastMilliseconds());
    d.drawing.push_back(step.LastMilliseconds());
    // lastStart is also kept during warm-up, so the first recorded frame already has an interval
    // and all three lists end with 300 samples.
    if (d.lastStart > 0) d.whole.push_back(start - d.lastStart);
  }
  d.lastStart = start;
  // Calls 1 to 120 warm up, 121 to 420 are recorded, and the 420th goes on to stop the loop and
  // report.
  if (++d.frame < kWarmUpFrames + kFrames) return;
  emscripten_cancel_main_loop();
  Report({{"bench", "level3"},
          {"zombies", d.level->crowd},
          {"pixels", {d.width, d.height}},
          {"frames", kFrames},
          {"simulation_median_ms", Percentile(d.simulation, 0.5)},
          {"simulation_p99_ms", Percentile(d.simulation, 0.99)},
          {"render_cpu_median_ms", Percentile(d.drawing, 0.5)},
          {"frame_median_ms", Percentile(d.whole, 0.5)},
          {"frame_p99_ms", Percentile(d.whole, 0.99)}});
}

int RunDrawnCrowd() {
  drawn = new DrawnCrowd();
  DrawnCrowd& d = *drawn;
  render::WindowSettings ws;
  render::ContextError error;
  d.context = render::GlContext::CreateWindowed(ws, &error);
  if (!d.context) {
    std::fprintf(stderr, "clawward: %s\n", error.message.c_str());
    return 1;
  }
  std::string why;
  d.renderer = render::Renderer::Create(render::RendererOptions{}, &why);
  if (!d.renderer) {
    std::fprintf(stderr, "clawward: %s\n", why.c_str());
    return 1;
  }
  d.level = std::make_unique<CrowdLevel>(300);
  d.context->DrawableSize(&d.width, &d.height);
  d.level->world.GetService<engine::UiService>().SetScreenSize(engine::Vec2(d.width, d.height));
  d.level->world.GetService<render::RenderStep>().Attach(d.renderer.get(), d.width, d.height);
  d.level->TopUp();
  // The last argument makes Emscripten leave this function by unwinding the stack, so the return
  // below is not reached and what the callback needs must be on the heap.
  emscripten_set_main_loop(DrawnCrowdFrame, 0, 1);
  return 0;
}

}  // namespace

int RunWebBench(const std::string& name) {
  if (name == "crowd") return RunCrowd();
  if (name == "level3") return RunDrawnCrowd();
  std::fprintf(stderr, "clawward: no benchmark named %s (crowd, level3)\n", name.c_str());
  return 2;
}

}  // namespace app
