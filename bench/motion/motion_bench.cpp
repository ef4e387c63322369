// Tweens and animation controllers at the counts a busy level reaches: 2 000 running tweens,
// and 500 walking enemies with a six-curve walk cycle each. Each benchmark also reports the
// heap allocations per frame in steady state, which should be zero.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/motion/motion.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// Runs frames, measures them, and reports the allocations made per measured frame.
template <class F>
void MeasureFrames(benchmark::State& state, engine::World& world, F&& check) {
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);  // warm up: pools and lists at full size
  // Read after the warm-up, so that what building the scene and growing the lists allocated is
  // left out of the result.
  uint64_t before = bench::AllocCounter::Count();
  uint64_t frames = 0;
  for (auto _ : state) {
    world.Frame(kFrame);
    ++frames;
  }
  uint64_t allocations = bench::AllocCounter::Count() - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0);
  // Checked once, after the count is taken, so that the check's own work is neither timed nor
  // counted.
  check();
}

// Three kinds of transform tween, 500 of each, and 500 float tweens make up the 2 000. All of them
// loop endlessly, so the load stays the same however many frames are measured.
void BM_Tweens2000(benchmark::State& state) {
  engine::World world;
  auto& service = world.GetService<engine::TweenService>();
  service.SetCapacity(2000, 250);
  // Sized once and not resized afterwards: the float tweens below keep pointers to its elements.
  std::vector<float> values(500, 0.f);
  engine::SceneObject& owner = world.CreateObject("Owner");
  for (int i = 0; i < 1500; ++i) {
    engine::SceneObject& o = world.CreateObject("Coin");
    engine::Transform& t = o.transform();
    // A grid 40 wide, by whole-number division: object 85 stands at x 5, z 2.
    t.SetPosition(engine::Vec3(i % 40, 0, i / 40));
    switch (i % 3) {
      case 0:
        engine::Tween::Rotate(t, engine::Vec3(0, 180, 0), 0.5f)
            .SetEase(engine::Ease::Linear)
            .SetLoops(engine::kEndless, engine::LoopType::Incremental);
        break;
      case 1:
        engine::Tween::Move(t, t.Position() + engine::Vec3(0, 2, 0), 0.7f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(engine::kEndless, engine::LoopType::Yoyo);
        break;
      default:
        engine::Tween::Scale(t, engine::Vec3(1.1f), 0.5f)
            .SetEase(engine::Ease::OutBack)
            .SetLoops(engine::kEndless, engine::LoopType::Yoyo)
            .OnUpdate([] {});
        break;
    }
  }
  // Durations run from 0.3 s to 0.799 s, so the loops restart on different frames and not all
  // together.
  for (int i = 0; i < 500; ++i) {
    float* v = &values[i];
    engine::Tween::Float(
        owner, [v] { return *v; }, [v](float x) { *v = x; }, 1, 0.3f + 0.001f * i)
        .SetLoops(engine::kEndless, engine::LoopType::Restart);
  }
  // A tween that ended early would make the frames cheaper than the benchmark claims, so any count
  // but 2 000 is reported as an error.
  MeasureFrames(state, world, [&] {
    if (service.RunningCount() != 2000) state.SkipWithError("tweens stopped running");
  });
}
BENCHMARK(BM_Tweens2000)->Unit(benchmark::kMicrosecond);

// Receives the clip's events: Operations() registers Step under the name the events call, and the
// count shows that they arrived.
struct Footsteps : engine::Component {
  int steps = 0;
  void Step() { ++steps; }
  static void Operations(engine::OperationList& ops) { ops.Add("Step", &Footsteps::Step); }
};

// A walk cycle: hips bob, body sways, two legs and two arms swing.
std::unique_ptr<engine::AnimationClip> WalkCycle() {
  auto clip = std::make_unique<engine::AnimationClip>();
  clip->length = 0.8f;
  clip->loop = true;
  // Adds one curve that goes from a to b and back twice in the clip's 0.8 s. The first and last
  // keys are equal, so the loop closes without a jump.
  auto curve = [&](const char* path, engine::CurveProperty p, engine::Vec3 a, engine::Vec3 b) {
    engine::AnimationCurve c;
    c.path = path;
    c.property = p;
    c.interpolation = engine::CurveInterpolation::Smooth;
    c.keys = {{0, a}, {0.2f, b}, {0.4f, a}, {0.6f, b}, {0.8f, a}};
    clip->curves.push_back(std::move(c));
  };
  using P = engine::CurveProperty;
  curve("", P::Position, {0, 0, 0}, {0, 0.05f, 0});
  curve("Body", P::Rotation, {0, -4, 0}, {0, 4, 0});
  // The legs swing in opposite phase, and each arm against the leg on its side: at time 0 LegL is
  // at -30 degrees and ArmL at 20.
  curve("Body/LegL", P::Rotation, {-30, 0, 0}, {30, 0, 0});
  curve("Body/LegR", P::Rotation, {30, 0, 0}, {-30, 0, 0});
  curve("Body/ArmL", P::Rotation, {20, 0, 0}, {-20, 0, 0});
  curve("Body/ArmR", P::Rotation, {-20, 0, 0}, {20, 0, 0});
  // A step falls at each of the two b keys. The name must match the one Footsteps registers.
  clip->events = {{0.2f, "Step", 0, 0, ""}, {0.6f, "Step", 0, 0, ""}};
  return clip;
}

void BM_Animation500(benchmark::State& state) {
  engine::World world;
  auto clip = WalkCycle();
  engine::AnimationGraph graph;
  graph.parameters = {{"Idle", engine::ParameterType::Bool, false},
                      {"Run", engine::ParameterType::Trigger}};
  engine::GraphTransition toIdle;
  toIdle.to = "Idle";
  toIdle.conditions = {{"Idle", true}};
  engine::GraphTransition toWalk;
  toWalk.to = "Walk";
  toWalk.conditions = {{"Idle", false}};
  // Each state keeps a plain pointer to its clip, so the clip has to live as long as the graph is
  // played. Nothing sets Idle to true, so the walk goes on while its transition is still there to
  // be tested.
  engine::GraphState walk{"Walk", clip.get(), 1, true, {toIdle}};
  engine::GraphState idle{"Idle", nullptr, 1, true, {toWalk}};
  graph.layers.push_back({"Base", "Walk", {walk, idle}, {}});

  std::vector<engine::Ref<engine::AnimationController>> all;
  for (int i = 0; i < 500; ++i) {
    engine::SceneObject& zombie = world.CreateObject("Zombie");
    zombie.Add<Footsteps>();
    engine::SceneObject& body = world.CreateObject("Body", &zombie.transform());
    // These names and their place under Body must match the curve paths, such as Body/LegL.
    for (const char* limb : {"LegL", "LegR", "ArmL", "ArmR"})
      world.CreateObject(limb, &body.transform());
    auto& anim = zombie.Add<engine::AnimationController>();
    anim.graph = &graph;
    // Speeds from 0.75 to about 1.15 let the walkers drift out of step, which spreads their
    // footstep events over the frames.
    anim.speed = 0.75f + 0.0008f * i;
    all.push_back(&anim);
  }
  // The 120 warm-up frames are 2 s, or 1.5 s of clip at the first walker's speed, so it has passed
  // several step events before measuring begins.
  MeasureFrames(state, world, [&] {
    if (!all.front()->IsInState(0, "Walk")) state.SkipWithError("the walk stopped");
    if (all.front()->Get<Footsteps>()->steps == 0) state.SkipWithError("no footstep fired");
  });
}
BENCHMARK(BM_Animation500)->Unit(benchmark::kMicrosecond);

}  // namespace
