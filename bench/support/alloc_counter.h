#pragma once
// Counts heap allocations made by the program. A benchmark that links alloc_counter.cpp gets a
// replaced global operator new; AllocCounter::Count() is the number of allocations so far.
#include <cstdint>

namespace bench {
struct AllocCounter {
  static uint64_t Count();
};
}  // namespace bench
