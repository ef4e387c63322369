// The whole campaign as `clawward --headless --campaign` plays it: the autoplayer through the
// ten levels, reported as how many times faster than real time it runs (the game is one thread,
// so this is one core); and the start of the largest level (level 10, the most pooled zombies):
// its time and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "app/autoplayer.h"
#include "app/level_start.h"
#include "app/run_report.h"
#include "bench/game/level_setup.h"
#include "engine/core/engine.h"
#include "engine/motion/animation_controller.h"
#include "engine/ui/ui_service.h"
#include "game/core/level_manager.h"

namespace {

using bench::kFrame;
constexpr int kLargestLevel = 10;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Campaign(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  double wall = 0, played = 0;
  int won = 0;
  for (auto _ : state) {
    engine::Random::Seed(1);
    engine::SaveStore::Install(nullptr);
    engine::World world;
    world.SetSceneSource(&library);
    world.GetService<engine::AnimationService>().SetDrawing(false);
    world.GetService<engine::UiService>().SetScreenSize({540, 960});
    app::EnterLevel(world, 1);
    app::AutoplayOptions options;
    options.campaign = true;
    app::Autoplayer player(world, options);
    app::RunReport report(world);
    auto start = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    for (; frames < 36000ull * kLargestLevel && !player.Finished(); ++frames) {
      player.BeforeFrame();
      world.Frame(kFrame);
      report.AfterFrame();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    played += static_cast<double>(frames) * kFrame;
    won = 0;
    for (const app::LevelFigures& f : report.Levels()) won += f.outcome == "win";
  }
  game::LevelManager::SetLevelOverride(0);
  state.counters["x_real_time"] = played / std::max(1e-9, wall);
  state.counters["game_minutes"] = played / 60 / static_cast<double>(state.iterations());
  state.counters["levels_won"] = won;
}
BENCHMARK(BM_Campaign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LargestLevelStart(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  library.BuildScene(kLargestLevel);  // templates and assets loaded once, as after a level
  for (auto _ : state) {
    engine::World world;
    world.SetSceneSource(&library);
    app::EnterLevel(world, kLargestLevel, app::LevelEntry::Direct);
    world.Frame(kFrame);
    benchmark::DoNotOptimize(world.ObjectCount());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LargestLevelStart)->Unit(benchmark::kMillisecond);

}  // namespace
