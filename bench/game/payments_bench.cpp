// The payoff of catches at its busiest: level 3 with 300 walking zombies, 40 allies hunting them
// and 30 world coins spinning on the ground. Each ally that takes a zombie down falls with it and
// drops a world coin; between frames the crowd, the allies and the coins are brought back to
// their numbers (a fresh ally pays its screen coin as it comes out), so every frame plays the
// same mix. Reports the frame's time and its heap allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/game/level_setup.h"
#include "engine/core/engine.h"
#include "game/core/event_manager.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/upgrades/coin_movement.h"
#include "game/waves/pool_manager.h"
#include "game/waves/spawn_manager.h"

namespace {

using bench::kFrame;
using bench::kLevelScene;

constexpr int kZombies = 300;
constexpr int kAllies = 40;
constexpr int kCoins = 30;

void BM_FrameWithAlliesAndCoins(benchmark::State& state) {
  bench::LevelInPlay level(kZombies, kZombies + kAllies + 40);
  engine::World& world = level.world;
  auto* pools = level.pools;
  auto* spawner = level.spawner;

  std::vector<game::EnemyStateMachine*> enemies;
  std::vector<game::CoinMovement*> coins;
  enemies.reserve(kZombies + kAllies + 64);
  coins.reserve(kCoins + 64);
  uint64_t takedowns = 0;
  auto allies = [&] {
    enemies.clear();
    world.FindAll<game::EnemyStateMachine>(enemies);
    return static_cast<int>(std::count_if(enemies.begin(), enemies.end(),
                                          [](auto* e) { return e->currentState == &e->healed; }));
  };
  auto topUp = [&] {
    level.TopUp();
    for (int n = allies(); n < kAllies; ++n) {
      // Allies come out in a ring half way to the spawn points, as if from hospitals all round.
      float a = engine::Random::Range(0.f, 6.2832f);
      engine::SceneObject* o = pools->DequeueObject(level.zombie);
      o->transform().SetParent(nullptr, false);
      o->transform().SetPosition({11 * std::sin(a), 0, 11 * std::cos(a)});
      o->SetActive(true);
      auto* m = o->Get<game::EnemyStateMachine>();
      m->ChangeState(m->healed);
      ++takedowns;
    }
    coins.clear();
    world.FindAll<game::CoinMovement>(coins);
    // The hero picks the oldest up: they pay as screen coins and go back to the pool.
    for (size_t k = kCoins; k < coins.size(); ++k) coins[k - kCoins]->EarnMoney();
    for (int n = static_cast<int>(coins.size()); n < kCoins; ++n) {
      float a = engine::Random::Range(0.f, 6.2832f);
      game::EventManager::Invoke_OnCollectMoneyWorld({16 * std::sin(a), 0, 16 * std::cos(a)});
    }
  };
  topUp();
  for (int i = 0; i < 120; ++i) {
    world.Frame(kFrame);
    topUp();
  }
  takedowns = 0;

  bench::FrameCost cost(state);
  for (auto _ : state) {
    cost.Measure(world);
    state.PauseTiming();
    topUp();
    state.ResumeTiming();
  }
  cost.Report(state);
  state.counters["new_allies_per_frame"] =
      static_cast<double>(takedowns) / static_cast<double>(cost.Frames());
  state.counters["zombies"] = static_cast<double>(spawner->waveEnemies.size());
  state.counters["allies"] = allies();
  coins.clear();
  world.FindAll<game::CoinMovement>(coins);
  state.counters["world_coins"] = static_cast<double>(coins.size());
}
BENCHMARK(BM_FrameWithAlliesAndCoins)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
