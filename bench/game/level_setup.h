#pragma once
// What the game benchmarks share: the shipped content, the level they play with a crowd walking
// in, and the cost of its frames. Their levels are entered straight into the level's scene
// (app::EnterLevel's Direct), with the tuning the loading scene keeps, so that a level start
// measures the level and not the loading scene.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/bootstrap.h"
#include "engine/audio/audio.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/save/save_store.h"

namespace game {
class PoolManager;
class SpawnManager;
}  // namespace game

namespace bench {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr int kLevelScene = 3;

// The shipped content, loaded once for the whole run and never freed: it must outlive every
// world made from it, down to the process exit.
inline engine::ContentLibrary& GameContent() {
  static engine::ContentLibrary* library = [] {
    app::RegisterAllTypes();
    engine::Log::SetVerbose(false);
    engine::SaveStore::Install(nullptr);
    // The sound set up at start-up as the program does it, here with no bank (a silent run):
    // else the first sound of a run makes the mixer in the middle of play.
    engine::Audio::Unload();
    return new engine::ContentLibrary(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  }();
  return *library;
}

// Level 3 in play: entered and run for a frame (the spawn points hand the spawner their targets
// as they start), its pools made for `poolSize` objects and the game started. TopUp() keeps
// `crowd` zombies out, walking in from the spawn points toward the landmark.
struct LevelInPlay {
  LevelInPlay(int crowd, int poolSize);
  // Sends zombies in until `crowd` of them are out; returns how many it sent.
  int TopUp();
  // A frame of play, then the crowd topped up.
  void Frame();

  engine::World world;
  const int crowd;
  game::PoolManager* pools = nullptr;
  game::SpawnManager* spawner = nullptr;
  engine::TemplateRef zombie;
};

// The time and heap allocations of the frames of a run of `state`, the second half of the run
// also apart: by then the pools that fill as a crowd plays (the blood splashes, the spare bodies)
// have what a crowd of its size needs. With CLAWWARD_ALLOC_TRACE set, the second half's frames
// are traced and their allocations printed by Report().
class FrameCost {
 public:
  explicit FrameCost(const benchmark::State& state);
  // Plays a frame of `world`, timed and with its allocations counted; returns its allocations.
  uint64_t Measure(engine::World& world);
  // Into the state's counters: median_us, p99_us, allocs_per_frame, allocs_per_late_frame.
  void Report(benchmark::State& state);
  uint64_t Frames() const { return frames_; }

 private:
  const uint64_t lateFrom_;
  const bool trace_;
  uint64_t frames_ = 0, allocs_ = 0, lateFrames_ = 0, lateAllocs_ = 0;
  std::vector<double> times_;
};

}  // namespace bench
