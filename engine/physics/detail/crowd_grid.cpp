// The walkers of a big crowd in a grid beside the sweep (see crowd_sweep.h).
#include "engine/physics/detail/crowd_sweep.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// The most cells the grid over the crowd may have: a crowd spread wider gets coarser cells.
size_t CellRoom(size_t walkers) {
  return std::max<size_t>(256, 4 * walkers);
}

// The cells [first, last] of a grid row of `count` cells from `origin` that the span [lo, hi]
// touches; false when none (a span that is not a number touches none).
bool CellSpan(float lo, float hi, float origin, float inverseCell, size_t count, size_t& first,
              size_t& last) {
  const float a = (lo - origin) * inverseCell, b = (hi - origin) * inverseCell;
  if (!(b >= 0) || !(a < static_cast<float>(count))) return false;
  first = a > 0 ? static_cast<size_t>(a) : 0;
  last = b < static_cast<float>(count - 1) ? static_cast<size_t>(b) : count - 1;
  return first <= last;
}

}  // namespace

void CrowdSweep::GridWalkers(bool grid, int walkers) {
  grid_ = grid;
  if (!grid) return;
  const size_t n = static_cast<size_t>(std::max(walkers, 0));
  if (ends_.empty()) {
    ends_.resize(kind_.size());
    liveAt_.assign(kind_.size(), -1);
    slack_ = 4 / std::min({m_quantize.x(), m_quantize.y(), m_quantize.z()});
  }
  live_.reserve(n);
  cellOf_.reserve(n);
  inCells_.reserve(n);
  cellStart_.reserve(CellRoom(n) + 1);
  // The walkers by a wall, the landmark, the hero or a trigger: a few of them each, counted
  // generously.
  pairs_.reserve(2 * n);
  found_.reserve(2 * n);
  changes_.reserve(2 * n);
}

void CrowdSweep::SetEnds(int id, const btVector3& aabbMin, const btVector3& aabbMax) {
  Ends& ends = ends_[size_t(id)];
  quantize(ends.lo, aabbMin, 0);
  quantize(ends.hi, aabbMax, 1);
}

btBroadphaseProxy* CrowdSweep::AddGridded(const btVector3& aabbMin, const btVector3& aabbMax,
                                          void* userPtr, int collisionFilterGroup,
                                          int collisionFilterMask) {
  // A handle as the sweep hands them out, then not counted among those with ends.
  const unsigned short id = allocHandle();
  --m_numHandles;
  Handle* proxy = getHandle(id);
  proxy->m_uniqueId = id;
  proxy->m_clientObject = userPtr;
  proxy->m_collisionFilterGroup = collisionFilterGroup;
  proxy->m_collisionFilterMask = collisionFilterMask;
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  SetEnds(id, aabbMin, aabbMax);
  kind_[id] = kGriddedWalker;
  liveAt_[id] = static_cast<int>(live_.size());
  live_.push_back(id);
  // Its pairs are made with the others' at the step.
  return proxy;
}

void CrowdSweep::RemoveGridded(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const int id = proxy->m_uniqueId;
  auto from = std::lower_bound(pairs_.begin(), pairs_.end(), Key(id, 0));
  auto to = std::lower_bound(from, pairs_.end(), Key(id + 1, 0));
  for (auto at = from; at != to; ++at) {
    Handle* other = getHandle(static_cast<unsigned short>(*at & 0xffffu));
    m_pairCache->removeOverlappingPair(proxy, other, dispatcher);
    if (m_userPairCallback) m_userPairCallback->removeOverlappingPair(proxy, other, dispatcher);
  }
  pairs_.erase(from, to);
  const int last = live_.back();
  live_[size_t(liveAt_[size_t(id)])] = last;
  liveAt_[size_t(last)] = liveAt_[size_t(id)];
  live_.pop_back();
  liveAt_[size_t(id)] = -1;
  kind_[size_t(id)] = kOther;
  proxy->m_clientObject = nullptr;
  ++m_numHandles;
  freeHandle(static_cast<unsigned short>(id));
}

void CrowdSweep::ForgetOther(int id) {
  if (pairs_.empty()) return;
  // Its pairs leave the pair cache with it.
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [id](uint32_t key) { return (key & 0xffffu) == uint32_t(id); }),
               pairs_.end());
}

void CrowdSweep::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                         btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                         const btVector3& aabbMax) {
  btAxisSweep3::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  for (int id : live_) callback.process(getHandle(static_cast<unsigned short>(id)));
}

void CrowdSweep::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                          btBroadphaseAabbCallback& callback) {
  btAxisSweep3::aabbTest(aabbMin, aabbMax, callback);
  for (int id : live_) {
    const Handle* walker = getHandle(static_cast<unsigned short>(id));
    if (TestAabbAgainstAabb2(aabbMin, aabbMax, walker->m_aabbMin, walker->m_aabbMax))
      callback.process(walker);
  }
}

void CrowdSweep::BinWalkers() {
  const size_t n = live_.size();
  float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
  float reachX = 0, reachZ = 0;
  for (int id : live_) {
    const Handle& w = *getHandle(static_cast<unsigned short>(id));
    const float x = w.m_aabbMin.x(), z = w.m_aabbMin.z();
    if (!std::isfinite(x) || !std::isfinite(z)) continue;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
    reachX = std::max(reachX, w.m_aabbMax.x() - x);
    reachZ = std::max(reachZ, w.m_aabbMax.z() - z);
  }
  columns_ = rows_ = 0;
  if (!(minX <= maxX) || !(minZ <= maxZ) || !std::isfinite(reachX) || !std::isfinite(reachZ))
    return;
  // Cells as wide as the widest walker's box: a box overlaps another only if its low corner
  // lies within that reach below the other's.
  float cell = std::max({reachX, reachZ, 1e-3f});
  for (;;) {
    columns_ = static_cast<size_t>((maxX - minX) / cell) + 1;
    rows_ = static_cast<size_t>((maxZ - minZ) / cell) + 1;
    if (columns_ * rows_ <= CellRoom(n)) break;
    cell *= 2;
  }
  minX_ = minX, minZ_ = minZ, inverseCell_ = 1 / cell;
  reachX_ = reachX, reachZ_ = reachZ;
  const size_t cells = columns_ * rows_;
  constexpr uint32_t kNone = ~0u;
  cellOf_.resize(n);
  // Counted into each cell's own place, summed up to its end, then filled from each end down,
  // which leaves every cell's start in its place and the walkers in their order.
  cellStart_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Handle& w = *getHandle(static_cast<unsigned short>(live_[i]));
    const float fx = (w.m_aabbMin.x() - minX) * inverseCell_;
    const float fz = (w.m_aabbMin.z() - minZ) * inverseCell_;
    if (!(fx >= 0) || !(fz >= 0)) {
      cellOf_[i] = kNone;
      continue;
    }
    const size_t cx = std::min(columns_ - 1, static_cast<size_t>(fx));
    const size_t cz = std::min(rows_ - 1, static_cast<size_t>(fz));
    cellOf_[i] = static_cast<uint32_t>(cz * columns_ + cx);
    ++cellStart_[cellOf_[i]];
  }
  for (size_t c = 1; c < cells; ++c) cellStart_[c] += cellStart_[c - 1];
  cellStart_[cells] = cellStart_[cells - 1];
  inCells_.resize(cellStart_[cells]);
  for (size_t i = n; i-- > 0;)
    if (cellOf_[i] != kNone) inCells_[--cellStart_[cellOf_[i]]] = static_cast<uint32_t>(live_[i]);
}

void CrowdSweep::FindPairs() {
  found_.clear();
  if (live_.empty()) return;
  BinWalkers();
  if (columns_ == 0) return;
  // Every box of the sweep, in the order of its upper end along x.
  for (int i = 1; i < m_numHandles * 2 + 1; ++i) {
    const Edge& edge = m_pEdges[0][i];
    if (!edge.IsMax()) continue;
    const Handle* other = getHandle(edge.m_handle);
    const btVector3& lo = other->m_aabbMin;
    const btVector3& hi = other->m_aabbMax;
    size_t x0, x1, z0, z1;
    if (!CellSpan(lo.x() - reachX_ - slack_, hi.x() + slack_, minX_, inverseCell_, columns_, x0,
                  x1) ||
        !CellSpan(lo.z() - reachZ_ - slack_, hi.z() + slack_, minZ_, inverseCell_, rows_, z0, z1))
      continue;
    // Overlapping as the sweep tells it, by the ends it holds: a low end and a high one are
    // never at the same step.
    unsigned short otherLo[3], otherHi[3];
    for (int axis = 0; axis < 3; ++axis) {
      otherLo[axis] = m_pEdges[axis][other->m_minEdges[axis]].m_pos;
      otherHi[axis] = m_pEdges[axis][other->m_maxEdges[axis]].m_pos;
    }
    for (size_t cz = z0; cz <= z1; ++cz) {
      const size_t row = cz * columns_;
      for (uint32_t k = cellStart_[row + x0], end = cellStart_[row + x1 + 1]; k < end; ++k) {
        const Ends& w = ends_[inCells_[k]];
        const bool overlap = (w.lo[0] < otherHi[0]) & (otherLo[0] < w.hi[0]) &
                             (w.lo[1] < otherHi[1]) & (otherLo[1] < w.hi[1]) &
                             (w.lo[2] < otherHi[2]) & (otherLo[2] < w.hi[2]);
        if (overlap) found_.push_back(Key(int(inCells_[k]), other->m_uniqueId));
      }
    }
  }
  std::sort(found_.begin(), found_.end());
}

void CrowdSweep::calculateOverlappingPairs(btDispatcher* dispatcher) {
  btAxisSweep3::calculateOverlappingPairs(dispatcher);
  if (live_.empty() && pairs_.empty()) return;
  FindPairs();
  // What changed since the last step: pairs that began, and pairs that ended. The sweep meets
  // them as it moves each object in the world's order, a walker's among them.
  changes_.clear();
  auto change = [&](uint32_t key, bool began) {
    const Handle* walker = getHandle(static_cast<unsigned short>(key >> 16));
    const auto* object = static_cast<const btCollisionObject*>(walker->m_clientObject);
    const auto order = static_cast<uint64_t>(static_cast<uint32_t>(object->getWorldArrayIndex()));
    changes_.push_back((order << 33) | (uint64_t(began ? 0 : 1) << 32) | key);
  };
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < found_.size()) {
    if (j == found_.size() || (i < pairs_.size() && pairs_[i] < found_[j])) {
      change(pairs_[i++], false);
    } else if (i == pairs_.size() || found_[j] < pairs_[i]) {
      change(found_[j++], true);
    } else {
      ++i, ++j;
    }
  }
  std::sort(changes_.begin(), changes_.end());
  for (uint64_t c : changes_) {
    const auto key = static_cast<uint32_t>(c);
    const bool began = ((c >> 32) & 1) == 0;
    Handle* walker = getHandle(static_cast<unsigned short>(key >> 16));
    Handle* other = getHandle(static_cast<unsigned short>(key & 0xffffu));
    if (began) {
      m_pairCache->addOverlappingPair(walker, other);
      if (m_userPairCallback) m_userPairCallback->addOverlappingPair(walker, other);
    } else {
      m_pairCache->removeOverlappingPair(walker, other, dispatcher);
      if (m_userPairCallback) m_userPairCallback->removeOverlappingPair(walker, other, dispatcher);
    }
  }
  pairs_.swap(found_);
}

}  // namespace engine::physics_detail
