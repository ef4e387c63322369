#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

// The C library's own entry points, under the names it exports for programs that wrap malloc.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

namespace {
std::atomic<uint64_t> g_allocations{0};

constexpr int kTraceDepth = 16;
constexpr int kTraces = 4096;
struct Trace {
  int depth = 0;
  void* frames[kTraceDepth];
};
Trace g_traces[kTraces];
int g_traced = 0;
bool g_tracing = false;
thread_local bool t_inTrace = false;

void Counted() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (!g_tracing || t_inTrace || g_traced >= kTraces) return;
  t_inTrace = true;
  Trace& t = g_traces[g_traced++];
  t.depth = backtrace(t.frames, kTraceDepth);
  t_inTrace = false;
}
}  // namespace

uint64_t bench::AllocCounter::Count() {
  return g_allocations.load(std::memory_order_relaxed);
}

void bench::AllocCounter::StartTrace() {
  void* warm[2];
  backtrace(warm, 2);  // its first call loads the unwinder, which allocates
  g_tracing = true;
}

void bench::AllocCounter::StopTrace() {
  g_tracing = false;
}

void bench::AllocCounter::PrintTrace() {
  bool was = g_tracing;
  g_tracing = false;
  for (int i = 0; i < g_traced; ++i) {
    static const char kHead[] = "---- allocation\n";
    ssize_t ignored = write(2, kHead, sizeof kHead - 1);
    (void)ignored;
    backtrace_symbols_fd(g_traces[i].frames + 2, g_traces[i].depth - 2, 2);
  }
  g_traced = 0;
  g_tracing = was;
}

// Defined in the program, these take the place of the C library's for every shared library too:
// the C++ runtime's operator new and Bullet's aligned allocator end up here.
extern "C" {

void* malloc(std::size_t size) noexcept {
  Counted();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  Counted();
  return __libc_calloc(count, size);
}

// A realloc may move the block: it counts as an allocation whenever it is asked for memory.
void* realloc(void* p, std::size_t size) noexcept {
  if (size) Counted();
  return __libc_realloc(p, size);
}

void free(void* p) noexcept {
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Counted();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Counted();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Counted();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(std::size_t size) noexcept {
  Counted();
  return __libc_memalign(4096, size);
}

}  // extern "C"
