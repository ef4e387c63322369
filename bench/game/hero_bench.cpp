// The hero among a crowd, in level 3 of the real content: what the claw's grab costs (the query
// alone, and the query with 20 zombies hung on the claw) among 300 zombies, and what a frame
// costs while the hero walks through them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/game/level_setup.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_service.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"
#include "game/waves/spawn_manager.h"

namespace {

using bench::kFrame;
using bench::kLevelScene;
constexpr int kCrowd = 300;
constexpr int kCaught = 20;

// Level 3 in play with the hero and a crowd of 300 zombies walking in.
struct Crowd : bench::LevelInPlay {
  game::GrapplerController* controller = nullptr;
  game::DefaultGrappler* claw = nullptr;
  engine::SceneObject* hero = nullptr;

  Crowd() : LevelInPlay(kCrowd, kCrowd + 20) {
    TopUp();
    claw = world.FindFirst<game::DefaultGrappler>();
    controller = world.FindFirst<game::GrapplerController>();
    hero = world.FindWithTag("Player");
    for (int i = 0; i < 60; ++i) Frame();
  }
  // The first kCaught free zombies stand around the grab point, the rest well away from it.
  void Arrange() {
    engine::Vec3 point = claw->Detector()->Position();
    int placed = 0;
    for (const auto& ref : spawner->waveEnemies) {
      game::EnemyStateMachine* z = ref.Get();
      if (!z || z->object().layer() != game::kZombieLayer) continue;
      engine::Vec3 at;
      if (placed < kCaught) {
        float turn = static_cast<float>(placed) * 2.4f;
        float r = 0.8f + 0.15f * static_cast<float>(placed);
        at = {point.x + r * std::sin(turn), 0, point.z + r * std::cos(turn)};
      } else {
        float turn = static_cast<float>(placed) * 0.7f;
        at = {18 * std::sin(turn), 0, 18 * std::cos(turn)};
      }
      z->transform().SetPosition(at);
      ++placed;
    }
    Frame();
  }
};

void BM_GrabQueryAmong300(benchmark::State& state) {
  Crowd crowd;
  crowd.Arrange();
  engine::Vec3 point = crowd.claw->Detector()->Position();
  size_t found = 0;
  for (auto _ : state) {
    auto enemies = game::OverlapSphereEnemyDetector::GetEnemies(crowd.claw->grabRadius, point);
    found = enemies.size();
    benchmark::DoNotOptimize(enemies.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_GrabQueryAmong300)->Unit(benchmark::kMicrosecond);

// The claw's grab: the query, then 20 zombies registered, put in their held state and hung on
// the grab point. Between runs the claw lets them go and they are placed again.
void BM_GrabOf20Among300(benchmark::State& state) {
  Crowd crowd;
  double caught = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::GrabManager::Instance()->ResetGrabList();
    crowd.Frame();
    crowd.Arrange();
    state.ResumeTiming();
    crowd.controller->GrabEnemiesInReach();
    state.PauseTiming();
    caught += static_cast<double>(game::GrabManager::Instance()->GrabbedEnemies->size());
    state.ResumeTiming();
  }
  state.counters["mean_caught"] = caught / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GrabOf20Among300)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A whole frame of play while the hero walks a wide circle through the crowd (argument 1), or
// stands still among it (0), for comparison. The crowd closes in on the hero as the run goes on,
// so every run plays the same number of frames: a faster build then measures the same frames
// instead of later, busier ones, and the counters compare across builds.
void BM_FrameHeroWalkingAmong300(benchmark::State& state) {
  Crowd crowd;
  float deflection = static_cast<float>(state.range(0));
  auto& input = crowd.world.GetService<engine::InputState>();
  float reach = crowd.world.FindFirst<engine::Joystick>()->radius *
                crowd.world.GetService<engine::UiService>().CanvasScale();
  engine::Vec2 finger(540, 500);
  input.PointerDown(finger);
  float angle = 0;
  double moved = 0;
  engine::Vec3 last = crowd.hero->transform().Position();
  for (auto _ : state) {
    angle += 0.01f;
    input.PointerMove(finger + engine::Vec2(std::cos(angle), std::sin(angle)) * reach * deflection);
    crowd.world.Frame(kFrame);
    state.PauseTiming();
    crowd.TopUp();
    engine::Vec3 now = crowd.hero->transform().Position();
    moved += glm::length(now - last);
    last = now;
    state.ResumeTiming();
  }
  state.counters["hero_speed"] =
      moved / (static_cast<double>(state.iterations()) * static_cast<double>(kFrame));
  state.counters["zombies"] = static_cast<double>(crowd.spawner->waveEnemies.size());
}
BENCHMARK(BM_FrameHeroWalkingAmong300)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(600);

}  // namespace
