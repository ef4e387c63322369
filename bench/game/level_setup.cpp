/*
 * Brings a level into play and measures its frames for the game benchmarks. LevelInPlay's
 * constructor leaves a started game, and TopUp() then refills the crowd from the spawner's own
 * list. FrameCost gathers a time and an allocation count per Measure() call, which Report() turns
 * into counters after the run.
 */
#include "bench/game/level_setup.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/level_start.h"
#include "bench/support/alloc_counter.h"
#include "game/core/game_manager.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"

namespace bench {

LevelInPlay::LevelInPlay(int crowdSize, int poolSize) : crowd(crowdSize) {
  engine::ContentLibrary& library = GameContent();
  world.SetSceneSource(&library);
  app::EnterLevel(world, kLevelScene, app::LevelEntry::Direct);
  // The managers are fetched only after this frame, and spawnCount is set before the pools are
  // generated.
  world.Frame(kFrame);
  pools = game::PoolManager::Instance();
  pools->spawnCount = poolSize;
  pools->GeneratePoolForObjects();
  spawner = game::SpawnManager::Instance();
  game::GameManager::SetGameState(game::GameState::started);
  zombie = library.LoadTemplate("templates/zombie.json");
}

int LevelInPlay::TopUp() {
  int sent = 0;
  // Ends because spawning adds to waveEnemies: with 297 of 300 out, three are sent.
  for (; static_cast<int>(spawner->waveEnemies.size()) < crowd; ++sent)
    spawner->SpawnAnEnemy(zombie, spawner->GetRandomPoint());
  return sent;
}

void LevelInPlay::Frame() {
  world.Frame(kFrame);
  TopUp();
}

// With 600 iterations lateFrom_ is 300, so frames 300 to 599 count as late.
FrameCost::FrameCost(const benchmark::State& state)
    : lateFrom_(static_cast<uint64_t>(state.max_iterations / 2)),
      trace_(std::getenv("CLAWWARD_ALLOC_TRACE") != nullptr) {
  times_.reserve(static_cast<size_t>(state.max_iterations));
}

uint64_t FrameCost::Measure(engine::World& world) {
  bool late = frames_ >= lateFrom_;
  if (trace_ && late) AllocCounter::StartTrace();
  uint64_t before = AllocCounter::Count();
  auto start = std::chrono::steady_clock::now();
  world.Frame(kFrame);
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  uint64_t used = AllocCounter::Count() - before;
  if (trace_ && late) AllocCounter::StopTrace();
  times_.push_back(took);
  allocs_ += used;
  if (late) ++lateFrames_, lateAllocs_ += used;
  ++frames_;
  return used;
}

void FrameCost::Report(benchmark::State& state) {
  if (trace_) AllocCounter::PrintTrace();
  std::sort(times_.begin(), times_.end());
  // The index is cut to a whole number: of 600 sorted times the median is entry 299 and p99 entry
  // 593. Needs at least one measured frame.
  auto at = [&](double q) { return times_[static_cast<size_t>(q * double(times_.size() - 1))]; };
  state.counters["median_us"] = at(0.5) * 1e6;
  state.counters["p99_us"] = at(0.99) * 1e6;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs_) / static_cast<double>(frames_);
  state.counters["allocs_per_late_frame"] =
      lateFrames_ ? static_cast<double>(lateAllocs_) / static_cast<double>(lateFrames_) : 0;
}

}  // namespace bench
