#include "engine/physics/crowd_separation.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// The most cells the grid over the crowd may have: a crowd spread wider gets coarser cells.
size_t CellRoom(size_t members) {
  return std::max<size_t>(256, 4 * members);
}

}  // namespace

void CrowdSeparation::Sorted::Resize(size_t n) {
  for (auto* v : {&x, &z, &radius, &inverseMass, &bottom, &top, &outX, &outZ}) v->resize(n);
}

void CrowdSeparation::Sorted::Reserve(size_t n) {
  for (auto* v : {&x, &z, &radius, &inverseMass, &bottom, &top, &outX, &outZ}) v->reserve(n);
}

void CrowdSeparation::Reserve(size_t members) {
  members_.reserve(members);
  // A packed crowd: each member within reach of about six others, and of a few more just
  // beyond, counted once per pair.
  pairs_.reserve(8 * members);
  // Room for every candidate of a step's last member as well.
  if (found_.size() < 8 * members + 64) found_.resize(8 * members + 64);
  cellOf_.reserve(members);
  order_.reserve(members);
  // No member has more partners than there are others.
  rankStart_.reserve(members + 1);
  cellStart_.reserve(CellRoom(members) + 1);
  cellFill_.reserve(CellRoom(members));
  sorted_.Reserve(members);
}

void CrowdSeparation::Separate(int passes) {
  pairs_.clear();
  const size_t n = members_.size();
  if (n < 2) return;
  float widest = 0;
  float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
  for (const Member& m : members_) {
    widest = std::max(widest, m.radius);
    minX = std::min(minX, m.x), maxX = std::max(maxX, m.x);
    minZ = std::min(minZ, m.z), maxZ = std::max(maxZ, m.z);
  }
  // The simulation keeps its bodies' positions finite; a crowd that is not is left alone.
  if (!(widest > 0) || !std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) return;
  // Pairs a little apart are taken too: the pushes of this step may close them.
  const float margin = 0.1f * widest;

  // A grid over the crowd with cells at least a pair's reach wide, so that a member's partners
  // lie in its own cell and the eight around it.
  float cell = 2 * widest + margin;
  size_t columns = 0, rows = 0;
  for (;;) {
    columns = static_cast<size_t>((maxX - minX) / cell) + 1;
    rows = static_cast<size_t>((maxZ - minZ) / cell) + 1;
    if (columns * rows <= CellRoom(n)) break;
    cell *= 2;
  }
  const float inverseCell = 1 / cell;
  const size_t cells = columns * rows;
  cellOf_.resize(n);
  order_.resize(n);
  cellStart_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    size_t cx = std::min(columns - 1, static_cast<size_t>((members_[i].x - minX) * inverseCell));
    size_t cz = std::min(rows - 1, static_cast<size_t>((members_[i].z - minZ) * inverseCell));
    cellOf_[i] = static_cast<uint32_t>(cz * columns + cx);
    ++cellStart_[cellOf_[i] + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < n; ++i) order_[cellFill_[cellOf_[i]]++] = static_cast<uint32_t>(i);

  // The members in cell order, so that neighbours sit close in memory.
  sorted_.Resize(n);
  for (size_t k = 0; k < n; ++k) {
    const Member& m = members_[order_[k]];
    sorted_.x[k] = m.x, sorted_.z[k] = m.z;
    sorted_.outX[k] = m.outX, sorted_.outZ[k] = m.outZ;
    sorted_.radius[k] = m.radius, sorted_.inverseMass[k] = m.inverseMass;
    sorted_.bottom[k] = m.bottom, sorted_.top[k] = m.top;
  }
  const float* x = sorted_.x.data();
  const float* z = sorted_.z.data();
  const float* radius = sorted_.radius.data();

  const float* bottom = sorted_.bottom.data();
  const float* top = sorted_.top.data();
  const float* w = sorted_.inverseMass.data();

  // Each pair once: a member with the later ones of its own cell, and with the whole of the
  // four cells after its own (right; and below left, below, below right). Written without
  // branches on the outcome of each test, which a crowd makes unpredictable: every candidate
  // is written and only the ones that pass are kept.
  size_t count = 0;
  uint32_t rank = 0, ranks = 0;
  auto consider = [&](uint32_t a, uint32_t from, uint32_t to) {
    if (found_.size() < count + (to - from)) found_.resize(2 * (count + (to - from)));
    Pair* out = found_.data();
    for (uint32_t b = from; b < to; ++b) {
      const float reach = radius[a] + radius[b] + margin;
      const float ex = x[b] - x[a], ez = z[b] - z[a];
      const bool near = ex * ex + ez * ez < reach * reach;
      const bool level = top[a] > bottom[b] && top[b] > bottom[a];
      out[count] = {a, b, 0, 0, 0, 0, rank, false};
      const bool keep = near && level;
      count += keep;
      rank += keep;
    }
    ranks = std::max(ranks, rank);
  };
  for (size_t c = 0; c < cells; ++c) {
    const uint32_t begin = cellStart_[c], end = cellStart_[c + 1];
    if (begin == end) continue;
    const size_t cx = c % columns, cz = c / columns;
    for (uint32_t a = begin; a < end; ++a) {
      rank = 0;
      consider(a, a + 1, end);
      if (cx + 1 < columns) consider(a, cellStart_[c + 1], cellStart_[c + 2]);
      if (cz + 1 < rows) {
        const size_t below = c + columns;
        const size_t first = cx > 0 ? below - 1 : below;
        const size_t last = cx + 1 < columns ? below + 1 : below;
        consider(a, cellStart_[first], cellStart_[last + 1]);
      }
    }
  }

  // Worked through by rank: each member's first pair, then each one's second, and so on. In
  // the order they were found, a member's pairs come one after another and each push waits for
  // the one before it to land; in this order pushes that follow each other seldom share one.
  rankStart_.assign(ranks + 1, 0);
  for (size_t i = 0; i < count; ++i) ++rankStart_[found_[i].rank + 1];
  for (uint32_t r = 0; r < ranks; ++r) rankStart_[r + 1] += rankStart_[r];
  pairs_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Pair& p = pairs_[rankStart_[found_[i].rank]++];
    p = found_[i];
    const float weights = w[p.a] + w[p.b];
    const float share = weights > 0 ? 1 / weights : 0;
    p.shareA = w[p.a] * share, p.shareB = w[p.b] * share;
    p.reach = radius[p.a] + radius[p.b];
    p.halfInverseReach2 = 0.5f / (p.reach * p.reach);
    p.leaning = sorted_.outX[p.a] != 0 || sorted_.outZ[p.a] != 0 || sorted_.outX[p.b] != 0 ||
                sorted_.outZ[p.b] != 0;
  }

  // Each pass pushes every overlapping pair apart by its overlap, shared by inverse mass. A
  // crowd's overlaps are shallow (a step's walk): there (reach / d - 1) is (reach² - d²) /
  // (2 reach²) to within a few per cent of itself, with no root and no division; deep ones (a
  // fresh pile-up) take the exact push.
  float* px = sorted_.x.data();
  float* pz = sorted_.z.data();
  const float* outX = sorted_.outX.data();
  const float* outZ = sorted_.outZ.data();
  for (int pass = 0; pass < passes; ++pass) {
    for (const Pair& p : pairs_) {
      float ex = px[p.b] - px[p.a], ez = pz[p.b] - pz[p.a];
      const float d2 = ex * ex + ez * ez;
      const float reach2 = p.reach * p.reach;
      float stretch;  // the push as a multiple of (ex, ez)
      if (d2 > 0.64f * reach2) {
        stretch = std::max(0.f, reach2 - d2) * p.halfInverseReach2;
      } else if (d2 > 1e-12f) {
        stretch = p.reach / std::sqrt(d2) - 1;
      } else {
        // On top of one another: apart along x, the one earlier in the order to the lower side.
        ex = 1, ez = 0, stretch = p.reach;
      }
      float shareA = p.shareA, shareB = p.shareB;
      if (p.leaning) {
        // One leaning on something fixed is not pushed into it: the other takes the whole push.
        const bool intoA = ex * outX[p.a] + ez * outZ[p.a] > 0;
        const bool intoB = ex * outX[p.b] + ez * outZ[p.b] < 0;
        if (intoA) shareB = shareB > 0 ? 1.f : 0.f, shareA = 0;
        if (intoB) shareA = shareA > 0 && !intoA ? 1.f : 0.f, shareB = 0;
      }
      px[p.a] -= ex * stretch * shareA, pz[p.a] -= ez * stretch * shareA;
      px[p.b] += ex * stretch * shareB, pz[p.b] += ez * stretch * shareB;
    }
  }
  for (size_t k = 0; k < n; ++k) {
    Member& m = members_[order_[k]];
    m.moved = m.x != sorted_.x[k] || m.z != sorted_.z[k];
    m.x = sorted_.x[k], m.z = sorted_.z[k];
  }
}

}  // namespace engine::physics_detail
