#pragma once
// Counts heap allocations made by the program. A benchmark that links alloc_counter.cpp gets its
// own malloc family (malloc, calloc, realloc, the aligned ones), so every allocation is counted:
// operator new, the C library's, and Bullet's btAlignedAlloc, which goes to malloc.
// AllocCounter::Count() is the number of allocations so far.
#include <cstdint>

namespace bench {
struct AllocCounter {
  static uint64_t Count();
  // Finding where they come from: while tracing, every allocation's call stack is kept (the
  // first few thousand, in a fixed buffer); PrintTrace writes them to stderr, symbolised, and
  // forgets them. Set CLAWWARD_ALLOC_TRACE=1 to have the game benchmarks trace their frames.
  static void StartTrace();
  static void StopTrace();
  static void PrintTrace();
};
}  // namespace bench
