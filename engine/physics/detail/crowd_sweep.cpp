#include "engine/physics/detail/crowd_sweep.h"

#include <algorithm>
#include <utility>

namespace engine::physics_detail {

namespace {
// The two axes other than `axis`, in the order Bullet tests them.
int Next(int axis) {
  return (1 << axis) & 3;
}
}  // namespace

CrowdSweep::CrowdSweep(const btVector3& worldMin, const btVector3& worldMax,
                       unsigned short maxHandles)
    : btAxisSweep3(worldMin, worldMax, maxHandles, nullptr, true), kind_(maxHandles, kOther) {}

CrowdSweep::~CrowdSweep() = default;

btBroadphaseProxy* CrowdSweep::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                           int shapeType, void* userPtr, int collisionFilterGroup,
                                           int collisionFilterMask, btDispatcher* dispatcher) {
  // Marked before it goes in: putting it in sorts its ends through Bullet's own code, which
  // offers every pair to the filter.
  const auto* object = static_cast<const btCollisionObject*>(userPtr);
  const bool walker = object && Walker(*object);
  if (walker && grid_)
    return AddGridded(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  btBroadphaseProxy* proxy = btAxisSweep3::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
  kind_[static_cast<size_t>(proxy->m_uniqueId)] = walker ? kSweptWalker : kOther;
  // Bullet's sweep keeps a box only once it is moved, and a static one never is: sphere
  // queries and the gridded walkers' pairs read it from the start.
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  return proxy;
}

void CrowdSweep::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (Gridded(proxy)) return RemoveGridded(proxy, dispatcher);
  ForgetOther(proxy->m_uniqueId);
  kind_[static_cast<size_t>(proxy->m_uniqueId)] = kOther;
  btAxisSweep3::destroyProxy(proxy, dispatcher);
}

void CrowdSweep::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

// As Bullet's setAabb and updateHandle.
void CrowdSweep::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                         const btVector3& aabbMax, btDispatcher* dispatcher) {
  if (Gridded(proxy)) {
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    SetEnds(proxy->m_uniqueId, aabbMin, aabbMax);
    return;
  }
  Handle* handle = static_cast<Handle*>(proxy);
  handle->m_aabbMin = aabbMin;
  handle->m_aabbMax = aabbMax;
  const auto index = static_cast<unsigned short>(handle->m_uniqueId);
  const bool walker = WalkerAt(index);
  unsigned short lo[3], hi[3];
  quantize(lo, aabbMin, 0);
  quantize(hi, aabbMax, 1);
  for (int axis = 0; axis < 3; ++axis) {
    const unsigned short minEdge = handle->m_minEdges[axis];
    const unsigned short maxEdge = handle->m_maxEdges[axis];
    const int minMove =
        static_cast<int>(lo[axis]) - static_cast<int>(m_pEdges[axis][minEdge].m_pos);
    const int maxMove =
        static_cast<int>(hi[axis]) - static_cast<int>(m_pEdges[axis][maxEdge].m_pos);
    m_pEdges[axis][minEdge].m_pos = lo[axis];
    m_pEdges[axis][maxEdge].m_pos = hi[axis];
    // Growing first (only adds pairs), then shrinking (only takes them out).
    if (minMove < 0) MinDown(axis, minEdge, walker);
    if (maxMove > 0) MaxUp(axis, maxEdge, walker);
    if (minMove > 0) MinUp(axis, minEdge, walker, dispatcher);
    if (maxMove < 0) MaxDown(axis, maxEdge, walker, dispatcher);
  }
  if (m_raycastAccelerator)
    m_raycastAccelerator->setAabb(handle->m_dbvtProxy, aabbMin, aabbMax, dispatcher);
}

// A min end moving down past max ends: the boxes may begin to overlap.
void CrowdSweep::MinDown(int axis, unsigned short edge, bool walker) {
  Edge* at = m_pEdges[axis] + edge;
  Handle* mover = getHandle(at->m_handle);
  const int a1 = Next(axis), a2 = Next(a1);
  for (Edge* before = at - 1; at->m_pos < before->m_pos; --at, --before) {
    Handle* other = getHandle(before->m_handle);
    if (before->IsMax()) {
      if (!(walker && WalkerAt(before->m_handle)) && testOverlap2D(mover, other, a1, a2)) {
        m_pairCache->addOverlappingPair(mover, other);
        if (m_userPairCallback) m_userPairCallback->addOverlappingPair(mover, other);
      }
      ++other->m_maxEdges[axis];
    } else {
      ++other->m_minEdges[axis];
    }
    --mover->m_minEdges[axis];
    std::swap(*at, *before);
  }
}

// A min end moving up past max ends: the boxes may stop overlapping.
void CrowdSweep::MinUp(int axis, unsigned short edge, bool walker, btDispatcher* dispatcher) {
  Edge* at = m_pEdges[axis] + edge;
  Handle* mover = getHandle(at->m_handle);
  const int a1 = Next(axis), a2 = Next(a1);
  for (Edge* after = at + 1; after->m_handle && at->m_pos >= after->m_pos; ++at, ++after) {
    Handle* other = getHandle(after->m_handle);
    if (after->IsMax()) {
      if (!(walker && WalkerAt(after->m_handle)) && testOverlap2D(mover, other, a1, a2)) {
        m_pairCache->removeOverlappingPair(mover, other, dispatcher);
        if (m_userPairCallback) m_userPairCallback->removeOverlappingPair(mover, other, dispatcher);
      }
      --other->m_maxEdges[axis];
    } else {
      --other->m_minEdges[axis];
    }
    ++mover->m_minEdges[axis];
    std::swap(*at, *after);
  }
}

// A max end moving down past min ends: the boxes may stop overlapping.
void CrowdSweep::MaxDown(int axis, unsigned short edge, bool walker, btDispatcher* dispatcher) {
  Edge* at = m_pEdges[axis] + edge;
  Handle* mover = getHandle(at->m_handle);
  const int a1 = Next(axis), a2 = Next(a1);
  for (Edge* before = at - 1; at->m_pos < before->m_pos; --at, --before) {
    Handle* other = getHandle(before->m_handle);
    if (!before->IsMax()) {
      if (!(walker && WalkerAt(before->m_handle)) && testOverlap2D(mover, other, a1, a2)) {
        m_pairCache->removeOverlappingPair(mover, other, dispatcher);
        if (m_userPairCallback) m_userPairCallback->removeOverlappingPair(mover, other, dispatcher);
      }
      ++other->m_minEdges[axis];
    } else {
      ++other->m_maxEdges[axis];
    }
    --mover->m_maxEdges[axis];
    std::swap(*at, *before);
  }
}

// A max end moving up past min ends: the boxes may begin to overlap.
void CrowdSweep::MaxUp(int axis, unsigned short edge, bool walker) {
  Edge* at = m_pEdges[axis] + edge;
  Handle* mover = getHandle(at->m_handle);
  const int a1 = Next(axis), a2 = Next(a1);
  for (Edge* after = at + 1; after->m_handle && at->m_pos >= after->m_pos; ++at, ++after) {
    Handle* other = getHandle(after->m_handle);
    if (!after->IsMax()) {
      if (!(walker && WalkerAt(after->m_handle)) && testOverlap2D(mover, other, a1, a2)) {
        m_pairCache->addOverlappingPair(mover, other);
        if (m_userPairCallback) m_userPairCallback->addOverlappingPair(mover, other);
      }
      --other->m_minEdges[axis];
    } else {
      --other->m_maxEdges[axis];
    }
    ++mover->m_maxEdges[axis];
    std::swap(*at, *after);
  }
}

}  // namespace engine::physics_detail
