// A level of the real content, headless: how long a level start takes with its pools (and with
// the default pool size for two zombie templates), and what a frame of play with 300 walking
// zombies costs in time and heap allocations.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "app/bootstrap.h"
#include "bench/game/level_setup.h"
#include "bench/support/alloc_counter.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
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
    bench::LoadLevelAsInPlay(world, library, kLevelScene);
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
    bench::LoadLevelAsInPlay(world, library, kLevelScene);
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

// Level 3 in play with 300 zombies walking in from the spawn points toward the landmark; any
// that reach it are sent out again, so the crowd stays at 300.
// A fixed number of frames, so that the crowd is in the same state whatever the build's speed.
void BM_FrameWith300WalkingZombies(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  engine::World world;
  world.SetSceneSource(&library);
  bench::LoadLevelAsInPlay(world, library, kLevelScene);
  world.Frame(kFrame);  // the spawn points hand the spawner their targets as they start
  auto* pools = game::PoolManager::Instance();
  pools->spawnCount = 320;
  pools->GeneratePoolForObjects();
  auto* spawner = game::SpawnManager::Instance();
  game::GameManager::SetGameState(game::GameState::started);
  engine::TemplateRef zombie = library.LoadTemplate("templates/zombie.json");
  uint64_t spawned = 0;
  auto topUp = [&] {
    while (static_cast<int>(spawner->waveEnemies.size()) < 300) {
      spawner->SpawnAnEnemy(zombie, spawner->GetRandomPoint());
      ++spawned;
    }
  };
  topUp();
  for (int i = 0; i < 120; ++i) {
    world.Frame(kFrame);
    topUp();
  }
  // Heap use is counted over the frames only, and separately for frames in which no zombie
  // was sent out again (a zombie that reached the landmark gets a new body when it walks again).
  uint64_t frames = 0, allocs = 0, quietFrames = 0, quietAllocs = 0;
  spawned = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocCounter::Count();
    uint64_t spawnedBefore = spawned;
    world.Frame(kFrame);
    uint64_t used = bench::AllocCounter::Count() - before;
    state.PauseTiming();
    allocs += used;
    topUp();
    state.ResumeTiming();
    ++frames;
    if (spawned == spawnedBefore) {
      ++quietFrames;
      quietAllocs += used;
    }
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["respawns_per_frame"] = static_cast<double>(spawned) / static_cast<double>(frames);
  state.counters["allocs_per_quiet_frame"] =
      quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
  state.counters["zombies"] = static_cast<double>(spawner->waveEnemies.size());
  std::vector<engine::Body*> bodies;
  world.FindAll<engine::Body>(bodies);
  state.counters["bodies"] = static_cast<double>(bodies.size());
  double moved = 0;
  for (engine::Body* b : bodies) moved += glm::length(b->Velocity());
  state.counters["mean_speed"] = bodies.empty() ? 0 : moved / static_cast<double>(bodies.size());
}
BENCHMARK(BM_FrameWith300WalkingZombies)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
