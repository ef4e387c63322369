// The whole campaign as `clawward --headless --campaign` plays it: the autoplayer through the
// ten levels, reported as how many times faster than real time it runs (the game is one thread,
// so this is one core); and the start of the largest level (level 10, the most pooled zombies):
// its time and the process's peak memory; and the heap allocations of the second half of each
// level of the campaign, with the save kept in memory and, as `--campaign --data-dir` plays it,
// in a folder on disk (the save file and the analytics log written as the game writes them).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplayer.h"
#include "app/bootstrap.h"
#include "app/level_start.h"
#include "app/run_report.h"
#include "bench/game/level_setup.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/motion/animation_controller.h"
#include "engine/save/save_store.h"
#include "engine/save/tracking.h"
#include "engine/ui/ui_service.h"

namespace {

using bench::kFrame;
constexpr int kLargestLevel = 10;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A new, empty data folder for one run, gone with it.
struct ScratchDataFolder {
  std::string path;
  ScratchDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "clawward-bench-XXXXXX");
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDataFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// Plays the whole campaign from a new game, the autoplayer from level 1, one frame at a time
// through `frame(step, index, report)`, where calling `step()` plays the frame. The save is
// kept in memory, or with `onDisk` in a new data folder, as the game keeps it there. Returns
// how many levels were won.
template <typename Frame>
int PlayCampaign(engine::ContentLibrary& library, Frame&& frame, bool onDisk = false) {
  engine::Random::Seed(1);
  ScratchDataFolder folder;
  engine::SaveStore::Install(nullptr);
  engine::Tracking::Reset();
  if (onDisk && (folder.path.empty() || !app::OpenUserData(folder.path).empty())) return -1;
  engine::World world;
  world.SetSceneSource(&library);
  world.GetService<engine::AnimationService>().SetDrawing(false);
  world.GetService<engine::UiService>().SetScreenSize({540, 960});
  app::EnterLevel(world, 1);
  app::AutoplayOptions options;
  options.campaign = true;
  app::Autoplayer player(world, options);
  app::RunReport report(world);
  auto step = [&] {
    player.BeforeFrame();
    world.Frame(kFrame);
    report.AfterFrame();
  };
  for (uint64_t i = 0; i < 36000ull * kLargestLevel && !player.Finished(); ++i)
    frame(step, i, report);
  int won = 0;
  for (const app::LevelFigures& f : report.Levels()) won += f.outcome == "win";
  engine::SaveStore::Install(nullptr);
  engine::Tracking::Reset();
  return won;
}

void BM_Campaign(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  double wall = 0, played = 0;
  int won = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    won = PlayCampaign(library, [&](auto& step, uint64_t, const app::RunReport&) {
      step();
      ++frames;
    });
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    played += static_cast<double>(frames) * kFrame;
  }
  state.counters["x_real_time"] = played / std::max(1e-9, wall);
  state.counters["game_minutes"] = played / 60 / static_cast<double>(state.iterations());
  state.counters["levels_won"] = won;
}
BENCHMARK(BM_Campaign)->Unit(benchmark::kMillisecond)->Iterations(3);

bool Transfer(int fd, void* data, size_t bytes, bool writing) {
  auto* p = static_cast<char*>(data);
  while (bytes > 0) {
    const ssize_t n = writing ? write(fd, p, bytes) : read(fd, p, bytes);
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

// Runs `count` (which fills both lists) in a child process and brings the lists back, so that
// the run traced afterwards is this process's first: moments that allocate once a process (the
// first win's entries, kept buffers made on first use) show in the trace as they do in a game.
template <class Count>
bool CountApart(Count count, std::vector<uint32_t>& a, std::vector<uint32_t>& b) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    count();
    uint64_t n = a.size();
    const bool sent = Transfer(fds[1], &n, sizeof n, true) &&
                      Transfer(fds[1], a.data(), n * sizeof a[0], true) &&
                      Transfer(fds[1], b.data(), n * sizeof b[0], true);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  uint64_t n = 0;
  bool got = Transfer(fds[0], &n, sizeof n, false);
  if (got) {
    a.resize(n);
    b.resize(n);
    got = Transfer(fds[0], a.data(), n * sizeof a[0], false) &&
          Transfer(fds[0], b.data(), n * sizeof b[0], false);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Heap allocations in the second half of each level of the campaign (by then a level's pools
// and lists have their room; one-off moments such as the win panel, a claw's first effect or a
// claw change must have had theirs made at the level's start, and so must the win's commit of
// the save). The run is played twice, the same way: once to count each level's frames and their
// allocations, and, with CLAWWARD_ALLOC_TRACE set, once more tracing the second halves, whose
// call stacks are printed (the count is then made in a child process, so that the traced run is
// the process's first). The argument: 0 keeps the save in memory, 1 in a new data folder.
void BM_CampaignLateAllocations(benchmark::State& state) {
  engine::ContentLibrary& library = bench::GameContent();
  const bool onDisk = state.range(0) != 0;
  const bool trace = std::getenv("CLAWWARD_ALLOC_TRACE") != nullptr;
  // Each frame's allocations and the levels finished before it.
  std::vector<uint32_t> allocs, level;
  allocs.reserve(36000ull * kLargestLevel);
  level.reserve(36000ull * kLargestLevel);
  auto play = [&](bool tracing) {
    PlayCampaign(
        library,
        [&](auto& step, uint64_t frame, const app::RunReport& report) {
          const bool late = tracing && frame < allocs.size() && allocs[frame] == ~0u;
          if (late) bench::AllocCounter::StartTrace();
          const uint64_t before = bench::AllocCounter::Count();
          step();
          if (late) bench::AllocCounter::StopTrace();
          if (!tracing) {
            allocs.push_back(static_cast<uint32_t>(bench::AllocCounter::Count() - before));
            level.push_back(static_cast<uint32_t>(report.Levels().size()));
          }
        },
        onDisk);
  };
  uint64_t lateAllocs = 0, lateFrames = 0;
  // Late allocations by the number of levels begun (0: before the first level's play).
  std::vector<uint64_t> perLevel;
  for (auto _ : state) {
    allocs.clear();
    level.clear();
    if (!trace || !CountApart([&] { play(false); }, allocs, level)) {
      allocs.clear();
      level.clear();
      play(false);
    }
    lateAllocs = lateFrames = 0;
    perLevel.clear();
    for (size_t begin = 0; begin < allocs.size();) {
      size_t end = begin;
      while (end < allocs.size() && level[end] == level[begin]) ++end;
      perLevel.resize(std::max<size_t>(perLevel.size(), level[begin] + 1));
      for (size_t f = begin + (end - begin) / 2; f < end; ++f) {
        lateAllocs += allocs[f], ++lateFrames;
        perLevel[level[begin]] += allocs[f];
        if (trace && allocs[f] > 0) allocs[f] = ~0u;  // marked for the traced run
      }
      begin = end;
    }
  }
  if (trace) {
    play(true);
    bench::AllocCounter::PrintTrace();
  }
  state.counters["late_frames"] = static_cast<double>(lateFrames);
  state.counters["late_allocs"] = static_cast<double>(lateAllocs);
  for (size_t k = 0; k < perLevel.size(); ++k)
    state.counters["late_allocs_level" + std::to_string(k)] = static_cast<double>(perLevel[k]);
}
BENCHMARK(BM_CampaignLateAllocations)
    ->ArgName("on_disk")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
