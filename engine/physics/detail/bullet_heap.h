#pragma once
// Private to the physics module: the memory Bullet asks for, kept for it to ask again.
//
// Bullet takes the objects it makes per pair of touching shapes from pools it sizes itself, but
// what those objects hold comes from its allocator each time: a compound body's pair keeps a
// list of its children's pairs and of their contacts, and a pair of two compounds a small hash
// table of its own, all made when two bodies come close and given back when they part. A grab
// that picks zombies up and a throw that lets them go does that many times a minute. Handing
// Bullet's allocator blocks given back before, by size, stops that from going to the heap once
// the game has played each kind of pair once; Bullet's results do not change, only where its
// memory comes from.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

struct BulletHeapCounts {
  uint64_t requests = 0;  // blocks Bullet asked for
  uint64_t fresh = 0;     // of those, the ones that had to come from the heap
};

// Puts Bullet's allocator on the kept blocks: once, before Bullet allocates anything (it is
// also done as the program starts). Blocks handed out before it would be given back wrongly.
void UseBulletHeap();
BulletHeapCounts BulletHeapCountsSoFar();
// Blocks for `count` of Bullet's objects or arrays of `size` bytes each.
struct BulletBlocks {
  size_t size = 0;
  int count = 0;
};
// Keeps blocks ready for what a world will ask for in play (a level start readying its crowd's
// bodies and shapes, the claw's rebuilt compound): in each size of block, at least as many as
// the wants of that size add up to. Asked again with the same wants, it makes nothing more.
void KeepBulletBlocks(const std::vector<BulletBlocks>& wants);

}  // namespace engine::physics_detail
