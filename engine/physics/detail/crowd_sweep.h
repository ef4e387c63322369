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
// What that needs from the world: a pair of two objects marked as walkers (MarkWalker) is
// refused by the pair cache's filter, and an object's mark changes only while it is out of the
// broadphase (taken out and put back, as a body joining or leaving the crowd is), so that every
// pair is offered again to the filter for what the object is now.
#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::physics_detail {

class CrowdSweep : public btAxisSweep3 {
 public:
  // Over the given box of the world, without the tree Bullet keeps beside the sweep for ray
  // casts.
  CrowdSweep(const btVector3& worldMin, const btVector3& worldMax, unsigned short maxHandles);

  static void MarkWalker(btCollisionObject& object, bool walker) {
    object.setUserIndex2(walker ? kWalker : 0);
  }
  static bool Walker(const btCollisionObject& object) { return object.getUserIndex2() == kWalker; }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

 private:
  // In the object's second user index, which nothing else in the module uses.
  static constexpr int kWalker = 0x57616c6b;

  bool WalkerAt(unsigned short handle) const { return walker_[handle] != 0; }
  // Bullet's sorts of one end along one axis (min or max, down or up), with the pair tests of
  // walkers' crossings left out.
  void MinDown(int axis, unsigned short edge, bool walker);
  void MinUp(int axis, unsigned short edge, bool walker, btDispatcher* dispatcher);
  void MaxDown(int axis, unsigned short edge, bool walker, btDispatcher* dispatcher);
  void MaxUp(int axis, unsigned short edge, bool walker);

  // Whether each handle's object is a walker: fixed while the handle lives.
  std::vector<unsigned char> walker_;
};

}  // namespace engine::physics_detail
