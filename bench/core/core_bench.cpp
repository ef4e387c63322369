// The runtime core under load: template copies for a level's pools, frames with many inactive
// objects, many routines, wide events, and whether a steady frame touches the heap.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Part : engine::Component {
  engine::Ref<engine::SceneObject> link;
  float speed = 1;
  int hits = 0;
  std::vector<int> values{1, 2, 3};
  void Describe(engine::Fields& f) override {
    f("link", link);
    f("speed", speed);
    f("hits", hits);
    f("values", values);
  }
};

struct Walker : engine::Component {
  float t = 0;
  void OnFrameUpdate() override { t += engine::Time::FrameTime(); }
};

// 7 objects and 10 components, references inside: the shape of a zombie.
std::unique_ptr<engine::SceneObject> MakeZombieTemplate() {
  auto root = engine::SceneObject::CreateDetached("Zombie");
  root->Add<Part>();
  root->Add<Part>();
  root->Add<Walker>();
  root->Add<Part>();
  engine::SceneObject* last = root.get();
  for (int i = 0; i < 6; ++i) {
    engine::SceneObject& c = last->AddChild(engine::SceneObject::CreateDetached("Child"));
    Part& p = c.Add<Part>();
    p.link = root.get();
    if (i % 2 == 0) last = &c;
  }
  root->Get<Part>()->link = last;
  root->SetActive(false);  // pooled copies start inactive
  return root;
}

void BM_CreateCopy3000(benchmark::State& state) {
  auto tmpl = MakeZombieTemplate();
  for (auto _ : state) {
    engine::World world;
    for (int i = 0; i < 3000; ++i) world.CreateCopy(*tmpl);
    benchmark::DoNotOptimize(world.Roots().size());
    state.PauseTiming();
    {
      engine::World* w = &world;
      (void)w;
    }
    state.ResumeTiming();
  }
  state.counters["copies"] = 3000;
}
BENCHMARK(BM_CreateCopy3000)->Unit(benchmark::kMillisecond);

void BM_FrameWithInactiveObjects(benchmark::State& state) {
  engine::World world;
  auto tmpl = MakeZombieTemplate();
  int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateCopy(*tmpl);
  world.CreateObject("Active").Add<Walker>();
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  for (auto _ : state) world.Frame(kFrame);
}
BENCHMARK(BM_FrameWithInactiveObjects)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);

struct Ticker : engine::Component {
  engine::Routine Tick() {
    for (;;) co_await engine::Wait::NextFrame();
  }
};

void BM_Resume10000Routines(benchmark::State& state) {
  engine::World world;
  Ticker& t = world.CreateObject("T").Add<Ticker>();
  for (int i = 0; i < 10000; ++i) t.StartRoutine(t.Tick());
  world.Frame(kFrame);
  for (auto _ : state) {
    // A frame's routine step alone: each pass is a new frame, so every next-frame wait is due.
    world.routines().BeginFrame(world.time().now);
    world.routines().ResumeFrame(world.time().now);
  }
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

struct Handler : engine::Component {
  int calls = 0;
  void On(int v) { calls += v; }
};

void BM_Raise1000Subscribers(benchmark::State& state) {
  engine::World world;
  engine::Event<int> event;
  std::vector<Handler*> handlers;
  for (int i = 0; i < 1000; ++i) {
    Handler& h = world.CreateObject("H").Add<Handler>();
    event.Subscribe(&h, &Handler::On);
  }
  for (auto _ : state) event.Raise(1);
}
BENCHMARK(BM_Raise1000Subscribers)->Unit(benchmark::kMicrosecond);

// A pool emptied in one frame: every parked copy under one parent destroyed at once, and the
// same number of copies at the root. The cost per object must not grow with the count.
void BM_DestroyManyAtOnce(benchmark::State& state) {
  auto tmpl = MakeZombieTemplate();
  int n = static_cast<int>(state.range(0));
  bool underOneParent = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      engine::World world;
      engine::Transform* pool = underOneParent ? &world.CreateObject("Pool").transform() : nullptr;
      std::vector<engine::SceneObject*> parked;
      for (int i = 0; i < n; ++i) parked.push_back(&world.CreateCopy(*tmpl, pool));
      state.ResumeTiming();
      for (engine::SceneObject* o : parked) world.Destroy(*o);
      world.Frame(kFrame);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["objects"] = n;
}
BENCHMARK(BM_DestroyManyAtOnce)
    ->ArgsProduct({{500, 2000, 8000}, {0, 1}})
    ->ArgNames({"n", "underOneParent"})
    ->Unit(benchmark::kMicrosecond);

// A level-like steady state: active objects with updates and routines that wait and finish.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  engine::World world;
  auto tmpl = MakeZombieTemplate();
  tmpl->SetActive(true);
  for (int i = 0; i < 300; ++i) world.CreateCopy(*tmpl);
  struct Pulse : engine::Component {
    engine::Routine Wait() { co_await engine::Wait::Seconds(0.05f); }
    void OnFrameUpdate() override { StartRoutine(Wait()); }
  };
  world.CreateObject("Pulse").Add<Pulse>();
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  uint64_t before = bench::AllocCounter::Count();
  uint64_t frames = 0;
  for (auto _ : state) {
    world.Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocCounter::Count() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
