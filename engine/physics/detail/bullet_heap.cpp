#include "engine/physics/detail/bullet_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine::physics_detail {

namespace {

// Blocks of 32 bytes to 64 KB, in sizes doubling from one class to the next; bigger ones (a
// crowd's pair table) are few, made once and kept by Bullet itself, and go to the heap as asked.
constexpr int kClasses = 12;
constexpr size_t kSmallest = 32;
constexpr uint32_t kUnkept = 0xffffffffu;

// In front of every block handed out: its class, keeping what follows on 16 bytes.
struct alignas(16) Header {
  uint32_t sizeClass;
};

struct FreeBlock {
  FreeBlock* next;
};

struct Heap {
  std::mutex lock;
  FreeBlock* kept[kClasses] = {};
  BulletHeapCounts counts;
};

Heap& TheHeap() {
  static Heap* heap = new Heap;  // never freed: Bullet may give blocks back as the program ends
  return *heap;
}

uint32_t ClassOf(size_t size) {
  size_t block = kSmallest;
  for (uint32_t c = 0; c < kClasses; ++c, block *= 2)
    if (size <= block) return c;
  return kUnkept;
}

void* Take(size_t size) {
  Heap& heap = TheHeap();
  uint32_t c = ClassOf(size);
  {
    std::lock_guard<std::mutex> guard(heap.lock);
    ++heap.counts.requests;
    if (c != kUnkept && heap.kept[c]) {
      FreeBlock* block = heap.kept[c];
      heap.kept[c] = block->next;
      return block;
    }
    ++heap.counts.fresh;
  }
  size_t bytes = c == kUnkept ? size : kSmallest << c;
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (!header) return nullptr;
  header->sizeClass = c;
  return header + 1;
}

void GiveBack(void* p) {
  if (!p) return;
  Header* header = static_cast<Header*>(p) - 1;
  if (header->sizeClass == kUnkept) {
    std::free(header);
    return;
  }
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  auto* block = static_cast<FreeBlock*>(p);
  block->next = heap.kept[header->sizeClass];
  heap.kept[header->sizeClass] = block;
}

// As the program starts, before anything can make a Bullet object.
const bool kInUse = (UseBulletHeap(), true);

}  // namespace

void UseBulletHeap() {
  static const bool once = (btAlignedAllocSetCustom(&Take, &GiveBack), true);
  (void)once;
  (void)kInUse;
}

void KeepBulletBlocks(const std::vector<BulletBlocks>& wants) {
  int wanted[kClasses] = {};
  for (const BulletBlocks& w : wants) {
    // Bullet asks for its aligned memory with room to align it and to note where it starts.
    uint32_t c = ClassOf(w.size + sizeof(void*) + 15);
    if (c != kUnkept && w.count > 0) wanted[c] += w.count;
  }
  Heap& heap = TheHeap();
  for (uint32_t c = 0; c < kClasses; ++c) {
    int kept = 0;
    {
      std::lock_guard<std::mutex> guard(heap.lock);
      for (FreeBlock* b = heap.kept[c]; b && kept < wanted[c]; b = b->next) ++kept;
    }
    for (; kept < wanted[c]; ++kept) {
      auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + (kSmallest << c)));
      if (!header) return;
      header->sizeClass = c;
      GiveBack(header + 1);
    }
  }
}

BulletHeapCounts BulletHeapCountsSoFar() {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  return heap.counts;
}

}  // namespace engine::physics_detail
