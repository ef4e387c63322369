#pragma once
// Counts heap allocations made by the program. A benchmark that links alloc_counter.cpp gets its
// own malloc family (malloc, calloc, realloc, the aligned ones), so every allocation is counted:
// operator new, the C library's, and Bullet's btAlignedAlloc, which goes to malloc.
// AllocCounter::Count() is the number of allocations so far.
#include <cstdint>

namespace bench {
struct AllocCounter {
  static uint64_t Count();
};
}  // namespace bench
