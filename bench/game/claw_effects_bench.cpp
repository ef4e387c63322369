// The claw effects among a crowd, in level 3 of the real content: the Ice claw closing among
// 300 zombies (its query and the freeze of everything within 8 m), and a frame while five
// electric balls pull 100 of the 300 in. Heap allocations are counted per close and per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/game/level_setup.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/ice_claw.h"
#include "game/grappler/magnet_claw.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/waves/spawn_manager.h"

namespace {

using bench::kFrame;
using bench::kLevelScene;
constexpr int kCrowd = 300;
constexpr float kIceRadius = 8;
constexpr int kBalls = 5;
constexpr int kPulledPerBall = 20;

// A level in play holding the crowd both benchmarks rearrange; the catalogue supplies the claws
// whose effects they apply directly.
struct Crowd : bench::LevelInPlay {
  game::ClawUpgradeManager* catalogue = nullptr;

  // The crowd is topped up first and then run for 30 frames, all before any timing starts.
  Crowd() : LevelInPlay(kCrowd, kCrowd + 20) {
    catalogue = game::ClawUpgradeManager::Instance();
    TopUp();
    for (int i = 0; i < 30; ++i) Frame();
  }
  // Free zombies, the first `near` of them in rings round `centres`, the rest far out.
  void Arrange(const std::vector<engine::Vec3>& centres, int nearEach, float spread) {
    int placed = 0;
    // An empty reference is skipped without advancing `placed`, so the near places are still
    // filled first when some zombies are gone.
    for (const auto& ref : spawner->waveEnemies) {
      game::EnemyStateMachine* z = ref.Get();
      if (!z) continue;
      // Puts zombies still held by an earlier effect back to walking, so each round starts from
      // the same state and its count covers only new catches.
      if (z->currentState != &z->walking) z->ChangeState(z->walking);
      engine::Vec3 at;
      int near = nearEach * static_cast<int>(centres.size());
      if (placed < near) {
        // Fills one centre before the next: with 20 per centre, the zombie with `placed` 45 goes
        // to centre 2.
        const engine::Vec3& c = centres[static_cast<size_t>(placed / nearEach)];
        float turn = static_cast<float>(placed) * 2.4f;
        // The square root spreads the zombies evenly over the disc instead of bunching them at the
        // middle. With 60 zombies and a spread of 7, the first stands about 0.9 from the centre
        // and the last at 7.
        float r = spread * std::sqrt(static_cast<float>(placed % nearEach + 1) / nearEach);
        at = {c.x + r * std::sin(turn), 0, c.z + r * std::cos(turn)};
      } else {
        float turn = static_cast<float>(placed) * 0.7f;
        // The far ring stays clear of the ice: its nearest point to the closing point at z = -12
        // is 10 away on the ground, beyond the radius of 8.
        at = {22 * std::sin(turn), 0, 22 * std::cos(turn)};
      }
      z->transform().SetPosition(at);
      ++placed;
    }
    world.Frame(kFrame);
  }
};

void BM_IceCloseAmong300(benchmark::State& state) {
  Crowd crowd;
  auto* ice = dynamic_cast<game::IceClaw*>(crowd.catalogue->Claw(1));
  if (!ice) {
    state.SkipWithError("no Ice claw");
    return;
  }
  // Every entry is overwritten, so the radius is 8 whichever one the claw reads.
  for (float& r : ice->effectRadius) r = kIceRadius;
  engine::SceneObject& point = crowd.world.CreateObject("ClosingPoint");
  point.transform().SetPosition({0, 1, -12});
  double frozen = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The spread of 7 leaves a margin inside the radius for the point's height of 1 and for the
    // frame that Arrange runs after placing.
    crowd.Arrange({point.transform().Position()}, 60, kIceRadius - 1);
    uint64_t before = bench::AllocCounter::Count();
    state.ResumeTiming();
    ice->ApplyEffect(point.transform());
    state.PauseTiming();
    allocations += static_cast<double>(bench::AllocCounter::Count() - before);
    // Counted straight after the close with no frame in between, so only zombies frozen within the
    // call itself are included.
    for (const auto& ref : crowd.spawner->waveEnemies)
      if (auto* z = ref.Get(); z && z->currentState == &z->frozen) ++frozen;
    state.ResumeTiming();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["frozen"] = frozen / n;
  state.counters["allocs_per_close"] = allocations / n;
}
BENCHMARK(BM_IceCloseAmong300)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_FrameWithFiveBallsPulling100(benchmark::State& state) {
  Crowd crowd;
  auto* magnet = dynamic_cast<game::MagnetClaw*>(crowd.catalogue->Claw(2));
  if (!magnet) {
    state.SkipWithError("no Magnet claw");
    return;
  }
  std::vector<engine::Vec3> centres;
  std::vector<engine::SceneObject*> points;
  for (int i = 0; i < kBalls; ++i) {
    // A fifth of a turn in radians, which puts neighbouring balls about 12.9 apart on the ring of
    // radius 11.
    float turn = static_cast<float>(i) * 1.2566f;
    centres.push_back({11 * std::sin(turn), 0, 11 * std::cos(turn)});
    engine::SceneObject& p = crowd.world.CreateObject("BallPoint");
    p.transform().SetPosition(centres.back() + engine::Vec3(0, 2, 0));
    points.push_back(&p);
  }
  auto drop = [&] {
    crowd.Arrange(centres, kPulledPerBall, magnet->GetEfectRadius() * 0.9f);
    for (auto* p : points) magnet->ApplyEffect(p->transform());
  };
  // The first set drops before the loop; later ones come at iterations 100, 200 and so on, because
  // the counter is incremented before the test.
  drop();
  int frames = 0;
  double allocations = 0, pulled = 0;
  for (auto _ : state) {
    // The balls last two seconds: drop a fresh set (untimed) before they go.
    if (++frames % 100 == 0) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
    // Read after any fresh drop, so the allocations of rearranging and dropping stay out of the
    // per-frame figure.
    uint64_t before = bench::AllocCounter::Count();
    crowd.Frame();
    state.PauseTiming();
    allocations += static_cast<double>(bench::AllocCounter::Count() - before);
    for (const auto& ref : crowd.spawner->waveEnemies)
      if (auto* z = ref.Get(); z && z->currentState == &z->magnetizing) ++pulled;
    state.ResumeTiming();
  }
  auto n = static_cast<double>(state.iterations());
  // An average over all the frames, including those just after a drop, so it can differ from the
  // 100 zombies placed near the balls.
  state.counters["pulled"] = pulled / n;
  state.counters["allocs_per_frame"] = allocations / n;
}
BENCHMARK(BM_FrameWithFiveBallsPulling100)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
