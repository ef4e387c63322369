// The walking crowd's separation pass alone: a packed crowd pressing in on a point, as the
// zombies round the landmark do.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/crowd_separation.h"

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

}  // namespace
