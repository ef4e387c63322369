// A level of the real content, headless: how long a level start takes with its pools (and with
// the default pool size for two zombie templates), what a frame of play with 300 to 10 000
// walking zombies costs in time and heap allocations, and how fast a headless run goes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "bench/game/level_setup.h"
#include "bench/support/alloc_counter.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/motion/animation_controller.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_service.h"
#include "game/core/level_manager.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"

namespace {

using bench::kFrame;
using bench::kLevelScene;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LevelStartWithContentPools(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  library.BuildScene(kLevelScene);  // templates and assets loaded once, as after the first level
  for (auto _ : state) {
    engine::World world;
    world.SetSceneSource(&library);
    app::EnterLevel(world, kLevelScene, app::LevelEntry::Direct);
    world.Frame(kFrame);
    benchmark::DoNotOptimize(world.ObjectCount());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LevelStartWithContentPools)->Unit(benchmark::kMillisecond);

// The pool's default of 1 000 copies for each of two zombie templates.
void BM_LevelStartWithDefaultPools(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  engine::TemplateRef zombie = library.LoadTemplate("templates/zombie.json");
  std::unique_ptr<engine::SceneObject> secondRoot = engine::CopyTree(*zombie.root);
  engine::TemplateRef second{secondRoot.get(), "templates/zombie_b"};
  for (auto _ : state) {
    engine::World world;
    world.SetSceneSource(&library);
    app::EnterLevel(world, kLevelScene, app::LevelEntry::Direct);
    auto pools = engine::SceneObject::CreateDetached("Pools");
    auto& manager = pools->Add<game::PoolManager>();
    manager.ObjectsToPool = {zombie, second};
    manager.spawnCount = 1000;
    world.Adopt(std::move(pools));
    world.Frame(kFrame);
    benchmark::DoNotOptimize(world.ObjectCount());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LevelStartWithDefaultPools)->Unit(benchmark::kMillisecond)->Iterations(3);

// Level 3 in play with a crowd (the argument: 300, 1 000, 3 000 or 10 000) walking in from the
// spawn points toward the landmark; any that reach it are sent out again, so the crowd keeps its
// size. A fixed number of frames, so that the crowd is in the same state whatever the build's
// speed.
void BM_FrameWithWalkingZombies(benchmark::State& state) {
  const int crowd = static_cast<int>(state.range(0));
  bench::LevelInPlay level(crowd, crowd + 20);
  engine::World& world = level.world;
  uint64_t spawned = 0;
  auto topUp = [&] { spawned += static_cast<uint64_t>(level.TopUp()); };
  topUp();
  for (int i = 0; i < 120; ++i) {
    world.Frame(kFrame);
    topUp();
  }
  // Heap use is counted over the frames only, separately for frames in which no zombie was sent
  // out again, and for the second half of the run (see FrameCost).
  bench::FrameCost cost(state);
  uint64_t quietFrames = 0, quietAllocs = 0;
  spawned = 0;
  // How densely the crowd packs: a crowd of ten times as many in the same arena has more pairs
  // to push apart and more contacts a zombie, which costs more a zombie however lean the code.
  auto& physics = world.GetService<engine::PhysicsWorld>();
  double crowdPairs = 0, manifolds = 0, touching = 0;
  for (auto _ : state) {
    uint64_t spawnedBefore = spawned;
    uint64_t used = cost.Measure(world);
    state.PauseTiming();
    const engine::PhysicsWorld::StepCounts counts = physics.LastStepCounts();
    crowdPairs += static_cast<double>(counts.crowdPairs);
    manifolds += static_cast<double>(counts.manifolds);
    touching += static_cast<double>(counts.touching);
    topUp();
    state.ResumeTiming();
    if (spawned == spawnedBefore) {
      ++quietFrames;
      quietAllocs += used;
    }
  }
  cost.Report(state);
  // What the frame costs a zombie: flat while the cost grows in a straight line with the crowd.
  state.counters["median_us_per_zombie"] = state.counters["median_us"] / crowd;
  state.counters["respawns_per_frame"] =
      static_cast<double>(spawned) / static_cast<double>(cost.Frames());
  state.counters["allocs_per_quiet_frame"] =
      quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
  const double zombieFrames = static_cast<double>(crowd) * static_cast<double>(cost.Frames());
  state.counters["crowd_pairs_per_zombie"] = crowdPairs / zombieFrames;
  state.counters["manifolds_per_zombie"] = manifolds / zombieFrames;
  state.counters["touching_per_zombie"] = touching / zombieFrames;
  state.counters["zombies"] = static_cast<double>(level.spawner->waveEnemies.size());
  std::vector<engine::Body*> bodies;
  world.FindAll<engine::Body>(bodies);
  state.counters["bodies"] = static_cast<double>(bodies.size());
  double moved = 0;
  for (engine::Body* b : bodies) moved += glm::length(b->Velocity());
  state.counters["mean_speed"] = bodies.empty() ? 0 : moved / static_cast<double>(bodies.size());
}
BENCHMARK(BM_FrameWithWalkingZombies)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->ArgName("zombies")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// A headless run as the program makes one (--headless --autothrow --level 1): the loading
// scene, then the level with the scripted player, for a minute of play. Most of such a run is
// quiet frames: the loading scene's and a level with a handful of zombies. Reported as the
// cost of a frame and as how many times faster than real time the run goes; heap use over the
// level's frames, and over those of the second half of the run apart (long after the level's
// start). With CLAWWARD_ALLOC_TRACE set, the second half's allocations of the first run are
// printed.
void BM_HeadlessRun(benchmark::State& state) {
  constexpr int kFrames = 3600;
  engine::ContentLibrary& library = bench::GameContent();
  app::Options options;
  options.headless = true;
  options.autoThrow = true;
  double loadingTime = 0, levelTime = 0;
  uint64_t loadingFrames = 0, levelFrames = 0, levelAllocs = 0, lateFrames = 0, lateAllocs = 0;
  bool trace = std::getenv("CLAWWARD_ALLOC_TRACE") != nullptr;
  {
    // The content is read once a program: the first level load pays for it and a campaign's
    // later ones do not. Read before the measured runs, so each of them is such a later one
    // (and the first argument's runs are not charged for it while the second's are not).
    engine::World world;
    world.SetSceneSource(&library);
    app::EnterLevel(world, 1);
    for (int i = 0; i < kFrames && world.ActiveSceneIndex() < 1; ++i) world.Frame(kFrame);
  }
  for (auto _ : state) {
    engine::Random::Seed(options.seed);
    engine::World world;
    world.SetSceneSource(&library);
    // As RunHeadless does, unless the argument asks for every pose as a drawn run writes them.
    world.GetService<engine::AnimationService>().SetDrawing(state.range(0) != 0);
    world.GetService<engine::UiService>().SetScreenSize(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    app::EnterLevel(world, 1);
    app::ScriptedPlayer player(world, options);
    for (int i = 0; i < kFrames; ++i) {
      bool loading = world.ActiveSceneIndex() < 1;
      bool late = i >= kFrames / 2 && !loading;
      if (trace && late) bench::AllocCounter::StartTrace();
      uint64_t before = bench::AllocCounter::Count();
      auto start = std::chrono::steady_clock::now();
      player.BeforeFrame();
      world.Frame(kFrame);
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      uint64_t used = bench::AllocCounter::Count() - before;
      if (trace && late) bench::AllocCounter::StopTrace();
      // The frame that loads the level is a level start, not a quiet frame.
      bool loaded = world.ActiveSceneIndex() >= 1;
      if (loading) {
        loadingTime += took, ++loadingFrames;
      } else if (loaded) {
        levelTime += took, ++levelFrames;
        levelAllocs += used;
        if (late) ++lateFrames, lateAllocs += used;
      }
    }
    if (trace) bench::AllocCounter::PrintTrace();
    trace = false;
  }
  double frames = static_cast<double>(loadingFrames + levelFrames);
  state.counters["loading_frame_us"] =
      loadingFrames ? loadingTime * 1e6 / static_cast<double>(loadingFrames) : 0;
  state.counters["level_frame_us"] =
      levelFrames ? levelTime * 1e6 / static_cast<double>(levelFrames) : 0;
  state.counters["level_allocs_per_frame"] =
      levelFrames ? static_cast<double>(levelAllocs) / static_cast<double>(levelFrames) : 0;
  state.counters["level_allocs_per_late_frame"] =
      lateFrames ? static_cast<double>(lateAllocs) / static_cast<double>(lateFrames) : 0;
  state.counters["x_real_time"] =
      frames * static_cast<double>(kFrame) / std::max(1e-9, loadingTime + levelTime);
}
BENCHMARK(BM_HeadlessRun)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("posing")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
