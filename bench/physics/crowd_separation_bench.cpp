// The walking crowd's separation pass alone: a packed crowd pressing in on a point, as the
// zombies round the landmark do, and a crowd walking in on a post from all around and sent back
// out on reaching it, as a level's crowd does in its steady play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/detail/crowd_separation.h"

namespace {

using engine::physics_detail::CrowdSeparation;

void BM_CrowdSeparation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CrowdSeparation pass;
  pass.Reserve(static_cast<size_t>(n));
  // A sunflower packing a little tighter than the radii allow.
  for (int i = 0; i < n; ++i) {
    CrowdSeparation::Member m;
    float r = 0.36f * std::sqrt(static_cast<float>(i) + 20);
    float a = 2.39996f * static_cast<float>(i);
    m.x = r * std::cos(a), m.z = r * std::sin(a);
    m.bottom = 0, m.top = 1.8f, m.radius = 0.4f, m.inverseMass = 10;
    pass.Add(m);
  }
  size_t pairs = 0;
  for (auto _ : state) {
    // Each step the crowd walks in again, as MoveTo does before the pass.
    for (auto& m : pass.Members()) m.x *= 0.995f, m.z *= 0.995f;
    pass.Separate(static_cast<int>(state.range(1)));
    pairs += pass.PairCount();
  }
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdSeparation)
    ->Args({300, 3})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({1000, 3})
    ->Unit(benchmark::kMicrosecond);

// A ring of a thousand walking in at 1 m/s onto a post 3 m wide, 60 steps a second: those that
// reach the post lean on it, and those that reach its side start again at the ring.
void BM_CrowdSeparationWalking(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr float kPost = 3, kRing = 24, kWalk = 1.f / 60;
  CrowdSeparation pass;
  pass.Reserve(static_cast<size_t>(n));
  uint32_t seed = 1;
  auto random = [&seed] {  // in [0, 1)
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.f;
  };
  for (int i = 0; i < n; ++i) {
    CrowdSeparation::Member m;
    const float r = kPost + 1 + (kRing - kPost - 1) * random(), a = 6.2831853f * random();
    m.x = r * std::cos(a), m.z = r * std::sin(a);
    m.bottom = 0.08f, m.top = 1.88f, m.radius = 0.4f, m.inverseMass = 10;
    pass.Add(m);
  }
  auto walk = [&] {
    for (auto& m : pass.Members()) {
      const float r = std::hypot(m.x, m.z);
      m.outX = m.outZ = 0;
      if (r < kPost + m.radius + 0.05f) {
        const float a = 6.2831853f * random(), back = kRing - 2 * random();
        m.x = back * std::cos(a), m.z = back * std::sin(a);
      } else if (r < kPost + m.radius + 0.1f) {
        m.outX = m.x / r, m.outZ = m.z / r;
      } else {
        const float step = std::min(kWalk, r - kPost - m.radius);
        m.x -= m.x / r * step, m.z -= m.z / r * step;
      }
    }
  };
  // Past the start, to where the ring has filled in.
  for (int i = 0; i < 600; ++i) walk(), pass.Separate(3);
  size_t pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    walk();
    state.ResumeTiming();
    pass.Separate(3);
    pairs += pass.PairCount();
  }
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdSeparationWalking)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
