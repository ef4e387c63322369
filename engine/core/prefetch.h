#pragma once
// Hints that memory is about to be read. A crowd of thousands keeps its parts far apart in
// memory, far more than the caches hold, and a pass over it reaches each part through the one
// before: walked one by one, every step waits on memory. A pass that asks for its parts a few
// turns ahead overlaps those waits. Hints change no result.
#include <cstddef>

namespace engine {

// A pass over fewer parts than this finds most of them in the caches, where the hints only cost:
// the frame of a crowd of 1 000 or 3 000 zombies runs 2 to 12 % slower with them, and that of
// 10 000 some 15 % faster.
inline constexpr size_t kPrefetchFrom = 4096;

// Inlined wherever it is used: a call to it on its own could be dropped as one that changes
// nothing.
[[gnu::always_inline]] inline void PrefetchLines(const void* at, size_t bytes) {
  const char* p = static_cast<const char*>(at);
  for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
}

}  // namespace engine
