// How the cost of the other work a bigger level brings grows: allies hunting, world coins on the
// ground, electric balls pulling zombies in and frozen groups, each at a tenth of its count and
// at the whole of it, among level 3's 300 walking zombies. Each run first times frames of the
// crowd alone, then frames with the work held at its count: the work's cost is the difference,
// and its cost per item (added_us_per_item) stays level when the cost grows no faster than the
// count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "bench/game/level_setup.h"
#include "engine/core/engine.h"
#include "game/core/event_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/ice_claw.h"
#include "game/grappler/magnet_claw.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"

namespace {

using bench::kFrame;

constexpr int kZombies = 300;
constexpr int kBaseFrames = 300;

// A point on a ring round the landmark, the k-th of n spread evenly.
engine::Vec3 OnRing(int k, int n, float radius) {
  const float turn = 6.2832f * static_cast<float>(k) / static_cast<float>(n);
  return {radius * std::sin(turn), 0, radius * std::cos(turn)};
}

struct Level : bench::LevelInPlay {
  explicit Level(int extra) : LevelInPlay(kZombies, kZombies + extra + 40) {
    TopUp();
    for (int i = 0; i < 120; ++i) Frame();
  }
  template <class State>
  int Count(State game::EnemyStateMachine::*state) {
    int n = 0;
    for (const auto& ref : spawner->waveEnemies)
      if (auto* z = ref.Get(); z && z->currentState == &(z->*state)) ++n;
    return n;
  }
};

// The crowd's frames alone, then with `keep` holding the work at `count` between frames.
void Measure(benchmark::State& state, Level& level, const std::function<void()>& keep) {
  std::vector<double> base;
  base.reserve(kBaseFrames);
  for (int i = 0; i < kBaseFrames; ++i) {
    auto start = std::chrono::steady_clock::now();
    level.world.Frame(kFrame);
    base.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    level.TopUp();
  }
  std::sort(base.begin(), base.end());
  const double baseUs = base[base.size() / 2] * 1e6;
  for (int i = 0; i < 60; ++i) {
    keep();
    level.Frame();
  }
  bench::FrameCost cost(state);
  for (auto _ : state) {
    cost.Measure(level.world);
    state.PauseTiming();
    level.TopUp();
    keep();
    state.ResumeTiming();
  }
  cost.Report(state);
  const double count = static_cast<double>(state.range(0));
  state.counters["base_us"] = baseUs;
  state.counters["added_us"] = state.counters["median_us"] - baseUs;
  state.counters["added_us_per_item"] = (state.counters["median_us"] - baseUs) / count;
}

// Allies out of the hospitals hunt the crowd; each that takes a zombie down falls with it, and a
// fresh one comes out in its place.
void BM_AlliesHunting(benchmark::State& state) {
  const int allies = static_cast<int>(state.range(0));
  Level level(allies + 40);
  std::vector<game::EnemyStateMachine*> all;
  all.reserve(kZombies + allies + 64);
  auto keep = [&] {
    all.clear();
    level.world.FindAll<game::EnemyStateMachine>(all);
    int out = static_cast<int>(std::count_if(
        all.begin(), all.end(), [](auto* e) { return e->currentState == &e->healed; }));
    for (int k = 0; out < allies; ++out, ++k) {
      engine::SceneObject* o = level.pools->DequeueObject(level.zombie);
      o->transform().SetParent(nullptr, false);
      o->transform().SetPosition(OnRing(k, allies, 11));
      o->SetActive(true);
      auto* m = o->Get<game::EnemyStateMachine>();
      m->ChangeState(m->healed);
    }
  };
  Measure(state, level, keep);
}
BENCHMARK(BM_AlliesHunting)
    ->Arg(10)
    ->Arg(100)
    ->ArgName("allies")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// World coins spinning on the ground, never picked up.
void BM_WorldCoins(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Level level(40);
  std::vector<game::CoinMovement*> coins;
  coins.reserve(static_cast<size_t>(count) + 64);
  auto keep = [&] {
    coins.clear();
    level.world.FindAll<game::CoinMovement>(coins);
    for (int n = static_cast<int>(coins.size()); n < count; ++n)
      game::EventManager::Invoke_OnCollectMoneyWorld(OnRing(n, count, 16));
  };
  Measure(state, level, keep);
  coins.clear();
  level.world.FindAll<game::CoinMovement>(coins);
  state.counters["coins"] = static_cast<double>(coins.size());
}
BENCHMARK(BM_WorldCoins)
    ->Arg(20)
    ->Arg(200)
    ->ArgName("coins")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// Electric balls dropped on a ring across the crowd's path, dropped afresh before they go.
void BM_ElectricBalls(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  Level level(40);
  auto* magnet = dynamic_cast<game::MagnetClaw*>(game::ClawUpgradeManager::Instance()->Claw(2));
  if (!magnet) return state.SkipWithError("no Magnet claw");
  std::vector<engine::SceneObject*> points;
  for (int k = 0; k < balls; ++k) {
    engine::SceneObject& p = level.world.CreateObject("BallPoint");
    p.transform().SetPosition(OnRing(k, balls, 12) + engine::Vec3(0, 2, 0));
    points.push_back(&p);
  }
  int frame = 0;
  double pulled = 0, frames = 0;
  auto keep = [&] {
    // The balls last two seconds.
    if (frame++ % 100 == 0)
      for (auto* p : points) magnet->ApplyEffect(p->transform());
    pulled += level.Count(&game::EnemyStateMachine::magnetizing);
    ++frames;
  };
  Measure(state, level, keep);
  state.counters["pulled"] = pulled / frames;
}
BENCHMARK(BM_ElectricBalls)
    ->Arg(5)
    ->Arg(50)
    ->ArgName("balls")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// Groups of the crowd frozen by the Ice claw on a ring across its path, frozen again as they
// thaw.
void BM_FrozenGroups(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  Level level(40);
  auto* ice = dynamic_cast<game::IceClaw*>(game::ClawUpgradeManager::Instance()->Claw(1));
  if (!ice) return state.SkipWithError("no Ice claw");
  for (float& r : ice->effectRadius) r = 1.5f;
  std::vector<engine::SceneObject*> points;
  for (int k = 0; k < groups; ++k) {
    engine::SceneObject& p = level.world.CreateObject("FreezePoint");
    p.transform().SetPosition(OnRing(k, groups, 12) + engine::Vec3(0, 1, 0));
    points.push_back(&p);
  }
  int frame = 0;
  double frozen = 0, frames = 0;
  auto keep = [&] {
    if (frame++ % 60 == 0)
      for (auto* p : points) ice->ApplyEffect(p->transform());
    frozen += level.Count(&game::EnemyStateMachine::frozen);
    ++frames;
  };
  Measure(state, level, keep);
  state.counters["frozen"] = frozen / frames;
}
BENCHMARK(BM_FrozenGroups)
    ->Arg(2)
    ->Arg(20)
    ->ArgName("groups")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

}  // namespace
