#pragma once
// Private to the physics module: the sweep-and-prune broadphase of a world with a walking crowd.
// The sweep keeps every box's ends sorted along each axis, and whenever a box moves, its ends
// are swapped past the ends they cross; at each crossing it tests whether the two boxes begin
// or stop overlapping and, if so, offers the pair to the pair cache or takes it out. In a dense
// crowd every walker crosses some of its neighbours' ends at every step, and each of those
// crossings went through the pair cache for nothing: the pair filter refuses any pair of two
// walkers, and so no such pair is ever there to take out.
//
// This sweep moves ends as Bullet's does, in the same order, and makes the same calls to the
// pair cache, except for crossings between two walkers, which it only swaps. So it keeps the
// pairs Bullet's own sweep would keep, in the same order.
//
// That still grows with the square of a big crowd: the more walkers share the arena, the more
// ends lie within a step's walk of each end, and at ten thousand the swaps were most of the
// frame. A world made ready for a crowd that big (GridWalkers) keeps its walkers out of the
// sweep instead (crowd_grid.cpp): their boxes are binned into a grid at each step and every
// other box is looked up in it. The pairs are the ones the sweep would keep, by the ends it
// would hold, and the pair cache numbers them as it would; but they begin and end after the
// boxes have moved rather than as they cross, so Bullet's list of pairs takes another order.
//
// What that needs from the world: a pair of two objects marked as walkers (MarkWalker) is
// refused by the pair cache's filter, and an object's mark changes only while it is out of the
// broadphase (taken out and put back, as a body joining or leaving the crowd is), so that every
// pair is offered again to the filter for what the object is now.
#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class CrowdSweep : public btAxisSweep3 {
 public:
  // Over the given box of the world, without the tree Bullet keeps beside the sweep for ray
  // casts.
  CrowdSweep(const btVector3& worldMin, const btVector3& worldMax, unsigned short maxHandles);
  ~CrowdSweep() override;

  static void MarkWalker(btCollisionObject& object, bool walker) {
    object.setUserIndex2(walker ? kWalker : 0);
  }
  static bool Walker(const btCollisionObject& object) { return object.getUserIndex2() == kWalker; }

  // Walkers that join from now on are kept in the grid (or in the sweep), with room for this
  // many of them and for the pairs they make with the rest.
  void GridWalkers(bool grid, int walkers);
  bool GriddingWalkers() const { return grid_; }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

 private:
  // In the object's second user index, which nothing else in the module uses.
  static constexpr int kWalker = 0x57616c6b;
  // What each handle is.
  enum Kind : unsigned char { kOther = 0, kSweptWalker = 1, kGriddedWalker = 2 };

  bool WalkerAt(unsigned short handle) const { return kind_[handle] != kOther; }
  bool Gridded(const btBroadphaseProxy* proxy) const {
    return kind_[static_cast<size_t>(proxy->m_uniqueId)] == kGriddedWalker;
  }
  // Bullet's sorts of one end along one axis (min or max, down or up), with the pair tests of
  // walkers' crossings left out.
  void MinDown(int axis, unsigned short edge, bool walker);
  void MinUp(int axis, unsigned short edge, bool walker, btDispatcher* dispatcher);
  void MaxDown(int axis, unsigned short edge, bool walker, btDispatcher* dispatcher);
  void MaxUp(int axis, unsigned short edge, bool walker);

  // The grid (crowd_grid.cpp). A gridded walker's proxy is one of the sweep's handles, numbered
  // as the sweep numbers them (the pair cache orders a pair's two objects by their numbers),
  // but with no ends in its lists.
  btBroadphaseProxy* AddGridded(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr,
                                int collisionFilterGroup, int collisionFilterMask);
  void RemoveGridded(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
  // A box leaving: the record of its pairs with gridded walkers goes with it.
  void ForgetOther(int id);
  void SetEnds(int id, const btVector3& aabbMin, const btVector3& aabbMax);
  // The walkers binned by the cell of their box's low corner in the ground plane.
  void BinWalkers();
  // Every pair of a walker and another box that overlap now, as keys, sorted.
  void FindPairs();
  // A pair's key: the walker's number, then the other's (both below 2^16).
  static uint32_t Key(int walker, int other) { return (uint32_t(walker) << 16) | uint32_t(other); }

  std::vector<unsigned char> kind_;  // by handle
  bool grid_ = false;
  // A gridded walker's box as the sweep would hold it: its ends in the sweep's own steps.
  struct Ends {
    unsigned short lo[3], hi[3];
  };
  std::vector<Ends> ends_;   // by handle
  std::vector<int> live_;    // the gridded walkers' handles
  std::vector<int> liveAt_;  // by handle: a gridded walker's place in live_
  // The pairs of a walker and another box as the last step left them, and as this step finds.
  std::vector<uint32_t> pairs_, found_;
  // The pairs that began or ended this step, in the order the world moves their walkers.
  std::vector<uint64_t> changes_;
  // The grid: the walkers of each cell, one cell after another.
  std::vector<uint32_t> cellOf_, cellStart_, inCells_;
  float minX_ = 0, minZ_ = 0, inverseCell_ = 1, reachX_ = 0, reachZ_ = 0;
  float slack_ = 0;  // a few of the sweep's steps: its ends lie outside the boxes by less
  size_t columns_ = 0, rows_ = 0;
};

}  // namespace engine::physics_detail
