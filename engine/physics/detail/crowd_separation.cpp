#include "engine/physics/detail/crowd_separation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

namespace engine::physics_detail {

namespace {

// Bit for bit: what is worked out from one serves the other.
bool Same(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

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
  links_.reserve(8 * members);
  // The same pairs again in step order, for whichever kind of crowd it turns out to be.
  scheduledPairs_.reserve(8 * members);
  scheduledLinks_.reserve(8 * members);
  step_.reserve(8 * members);
  depth_.reserve(members);
  // No more steps than pairs.
  stepStart_.reserve(8 * members + 1);
  // Room for every candidate of a step's last member as well.
  if (found_.size() < 8 * members + 64) found_.resize(8 * members + 64);
  firstFound_.reserve(members);
  foundCount_.reserve(members);
  cellOf_.reserve(members);
  order_.reserve(members);
  // No member has more partners than there are others.
  rankStart_.reserve(members + 1);
  cellStart_.reserve(CellRoom(members) + 1);
  cellFill_.reserve(CellRoom(members));
  sorted_.Reserve(members);
  leans_.reserve(members);
}

void CrowdSeparation::Separate(int passes) {
  pairCount_ = 0;
  Layout layout;
  if (!Measure(layout)) return;
  SortIntoCells(layout);
  CopyInCellOrder(layout);
  firstFound_.resize(layout.n);
  foundCount_.resize(layout.n);
  const bool kindLevel = members_[0].top > members_[0].bottom;
  uint32_t ranks = 0;
  if (!layout.alike)
    ranks = FindPartners<false>(layout);
  else if (kindLevel)
    ranks = FindPartners<true>(layout);
  else
    std::fill(foundCount_.begin(), foundCount_.end(), 0);
  RankPartners(ranks);
  Reach reach;
  if (step_.size() < pairCount_) step_.resize(pairCount_);
  if (layout.alike) {
    FillPairs<true>(reach);
    if (scheduledLinks_.size() < pairCount_) scheduledLinks_.resize(pairCount_);
    Schedule(links_.data(), scheduledLinks_.data());
    Push<true>(passes, reach);
  } else {
    FillPairs<false>(reach);
    if (scheduledPairs_.size() < pairCount_) scheduledPairs_.resize(pairCount_);
    Schedule(pairs_.data(), scheduledPairs_.data());
    Push<false>(passes, reach);
  }
  WriteBack();
}

bool CrowdSeparation::Measure(Layout& layout) const {
  layout.n = members_.size();
  if (layout.n < 2) return false;
  float widest = 0;
  float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
  // A crowd is mostly of one kind: the same size and weight, walking on one floor.
  const Member& kind = members_[0];
  bool alike = true;
  for (const Member& m : members_) {
    widest = std::max(widest, m.radius);
    minX = std::min(minX, m.x), maxX = std::max(maxX, m.x);
    minZ = std::min(minZ, m.z), maxZ = std::max(maxZ, m.z);
    alike = alike && Same(m.radius, kind.radius) && Same(m.inverseMass, kind.inverseMass) &&
            Same(m.bottom, kind.bottom) && Same(m.top, kind.top);
  }
  // The simulation keeps its bodies' positions finite; a crowd that is not is left alone.
  if (!(widest > 0) || !std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) return false;
  layout.alike = alike;
  layout.widest = widest;
  // Pairs a little apart are taken too: the pushes of this step may close them.
  layout.margin = 0.1f * widest;
  layout.minX = minX, layout.maxX = maxX, layout.minZ = minZ, layout.maxZ = maxZ;
  return true;
}

// A grid over the crowd with cells at least a pair's reach wide, so that a member's partners
// lie in its own cell and the eight around it.
void CrowdSeparation::SortIntoCells(Layout& layout) {
  const size_t n = layout.n;
  float cell = 2 * layout.widest + layout.margin;
  size_t columns = 0, rows = 0;
  for (;;) {
    columns = static_cast<size_t>((layout.maxX - layout.minX) / cell) + 1;
    rows = static_cast<size_t>((layout.maxZ - layout.minZ) / cell) + 1;
    if (columns * rows <= CellRoom(n)) break;
    cell *= 2;
  }
  const float inverseCell = 1 / cell;
  layout.columns = columns, layout.rows = rows, layout.inverseCell = inverseCell;
  const size_t cells = columns * rows;
  cellOf_.resize(n);
  order_.resize(n);
  cellStart_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    size_t cx =
        std::min(columns - 1, static_cast<size_t>((members_[i].x - layout.minX) * inverseCell));
    size_t cz =
        std::min(rows - 1, static_cast<size_t>((members_[i].z - layout.minZ) * inverseCell));
    cellOf_[i] = static_cast<uint32_t>(cz * columns + cx);
    ++cellStart_[cellOf_[i] + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < n; ++i) order_[cellFill_[cellOf_[i]]++] = static_cast<uint32_t>(i);
}

// The members in cell order, so that neighbours sit close in memory (of a crowd of one kind,
// only what differs).
void CrowdSeparation::CopyInCellOrder(const Layout& layout) {
  const size_t n = layout.n;
  sorted_.Resize(n);
  leans_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const Member& m = members_[order_[k]];
    sorted_.x[k] = m.x, sorted_.z[k] = m.z;
    sorted_.outX[k] = m.outX, sorted_.outZ[k] = m.outZ;
    leans_[k] = m.outX != 0 || m.outZ != 0;
    if (layout.alike) continue;
    sorted_.radius[k] = m.radius, sorted_.inverseMass[k] = m.inverseMass;
    sorted_.bottom[k] = m.bottom, sorted_.top[k] = m.top;
  }
}

// Each pair once: a member with the later ones of its own cell and the whole of the cell to its
// right (which follows its own in the cell order), then with the three cells below (left, below,
// right, one after another as well). Written without branches on the outcome of each test, which
// a crowd makes unpredictable: every candidate is written and only the ones that pass are kept.
template <bool kOneKind>
uint32_t CrowdSeparation::FindPartners(const Layout& layout) {
  const size_t columns = layout.columns, rows = layout.rows;
  const float margin = layout.margin;
  const float* x = sorted_.x.data();
  const float* z = sorted_.z.data();
  const float* radius = sorted_.radius.data();
  const float* bottom = sorted_.bottom.data();
  const float* top = sorted_.top.data();
  size_t count = 0;
  uint32_t ranks = 0;
  // For a crowd of one kind, the reach and the overlap in height are the same for every pair.
  const Member& kind = members_[0];
  const float kindReach = kind.radius + kind.radius + margin;
  for (size_t cz = 0; cz < rows; ++cz) {
    for (size_t cx = 0; cx < columns; ++cx) {
      const size_t c = cz * columns + cx;
      const uint32_t begin = cellStart_[c], end = cellStart_[c + 1];
      if (begin == end) continue;
      const uint32_t sideEnd = cx + 1 < columns ? cellStart_[c + 2] : end;
      uint32_t belowBegin = 0, belowEnd = 0;
      if (cz + 1 < rows) {
        const size_t below = c + columns;
        belowBegin = cellStart_[cx > 0 ? below - 1 : below];
        belowEnd = cellStart_[(cx + 1 < columns ? below + 1 : below) + 1];
      }
      for (uint32_t a = begin; a < end; ++a) {
        const size_t room = count + (sideEnd - a - 1) + (belowEnd - belowBegin);
        if (found_.size() < room) found_.resize(2 * room);
        uint32_t* out = found_.data();
        const size_t first = count;
        const float xa = x[a], za = z[a], ra = radius[a], bottomA = bottom[a], topA = top[a];
        auto test = [&](uint32_t from, uint32_t to) {
          for (uint32_t b = from; b < to; ++b) {
            const float ex = x[b] - xa, ez = z[b] - za;
            if constexpr (kOneKind) {
              out[count] = b;
              count += ex * ex + ez * ez < kindReach * kindReach;
            } else {
              const float reach = ra + radius[b] + margin;
              const bool near = ex * ex + ez * ez < reach * reach;
              const bool level = (topA > bottom[b]) & (top[b] > bottomA);
              out[count] = b;
              count += near & level;
            }
          }
        };
        test(a + 1, sideEnd);
        test(belowBegin, belowEnd);
        firstFound_[a] = static_cast<uint32_t>(first);
        foundCount_[a] = static_cast<uint32_t>(count - first);
        ranks = std::max(ranks, foundCount_[a]);
      }
    }
  }
  pairCount_ = count;
  return ranks;
}

// Worked through by rank: each member's first pair, then each one's second, and so on. In the
// order they were found, a member's pairs come one after another and each push waits for the one
// before it to land; in this order pushes that follow each other seldom share one. How many
// members have more than r partners, each rank's place from that.
void CrowdSeparation::RankPartners(uint32_t ranks) {
  const size_t n = members_.size();
  rankStart_.assign(ranks + 2, 0);
  for (size_t a = 0; a < n; ++a) ++rankStart_[foundCount_[a] + 1];
  size_t more = n;
  uint32_t at = 0;
  for (uint32_t r = 0; r <= ranks; ++r) {
    more -= rankStart_[r + 1];  // now those with more than r
    rankStart_[r] = at;
    at += static_cast<uint32_t>(more);
  }
}

// The pairs in rank order, with what a push needs of each. Most of a crowd is alike: the shares
// and reach of the last pair serve the next as well.
template <bool kOneKind>
void CrowdSeparation::FillPairs(Reach& reach) {
  const size_t n = members_.size(), count = pairCount_;
  if (pairs_.size() < count) pairs_.resize(count);
  Pair* pairs = pairs_.data();
  if (kOneKind && links_.size() < count) links_.resize(count);
  Link* links = links_.data();
  const float* radius = sorted_.radius.data();
  const float* w = sorted_.inverseMass.data();
  uint32_t lastWa = ~0u, lastWb = ~0u, lastRa = ~0u, lastRb = ~0u;
  float shareA = 0, shareB = 0, reach2 = 0, halfInverseReach2 = 0;
  const uint8_t* leans = leans_.data();
  if constexpr (kOneKind) {
    const Member& kind = members_[0];
    const float weights = kind.inverseMass + kind.inverseMass;
    const float share = weights > 0 ? 1 / weights : 0;
    shareA = shareB = kind.inverseMass * share;
    const float both = kind.radius + kind.radius;
    reach2 = both * both;
    halfInverseReach2 = 0.5f / reach2;
    reach = {shareA, shareB, reach2, halfInverseReach2};
  }
  for (uint32_t a = 0; a < n; ++a) {
    const uint32_t first = firstFound_[a], found = foundCount_[a];
    const uint32_t leaningA = leans[a] ? a | kLeaning : a;
    for (uint32_t j = 0; j < found; ++j) {
      const uint32_t b = found_[first + j];
      if constexpr (kOneKind) {
        links[rankStart_[j]++] = {leans[b] ? a | kLeaning : leaningA, b};
        continue;
      }
      Pair& p = pairs[rankStart_[j]++];
      const uint32_t wa = std::bit_cast<uint32_t>(w[a]), wb = std::bit_cast<uint32_t>(w[b]);
      if (wa != lastWa || wb != lastWb) {
        lastWa = wa, lastWb = wb;
        const float weights = w[a] + w[b];
        const float share = weights > 0 ? 1 / weights : 0;
        shareA = w[a] * share, shareB = w[b] * share;
      }
      const uint32_t ra = std::bit_cast<uint32_t>(radius[a]);
      const uint32_t rb = std::bit_cast<uint32_t>(radius[b]);
      if (ra != lastRa || rb != lastRb) {
        lastRa = ra, lastRb = rb;
        const float both = radius[a] + radius[b];
        reach2 = both * both;
        halfInverseReach2 = 0.5f / reach2;
      }
      p = {leans[b] ? a | kLeaning : leaningA, b, shareA, shareB, reach2, halfInverseReach2};
    }
  }
}

// Each pair's step: one past the last step of the pairs before it that share a member with it.
// Pairs of a step share no member, so the pushes of one step may be made in any order and land
// on the same positions; taken step by step, the pairs next to one another seldom wait for each
// other's push.
template <class List>
void CrowdSeparation::Schedule(const List* list, List* into) {
  const size_t n = members_.size(), count = pairCount_;
  depth_.assign(n, 0);
  uint32_t* depth = depth_.data();
  uint32_t* step = step_.data();
  uint32_t steps = 0;
  // No more steps than pairs.
  stepStart_.assign(count + 1, 0);
  uint32_t* perStep = stepStart_.data() + 1;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t a = list[i].a & ~kLeaning, b = list[i].b;
    const uint32_t at = std::max(depth[a], depth[b]);
    depth[a] = depth[b] = at + 1;
    step[i] = at;
    ++perStep[at];
    steps = std::max(steps, at + 1);
  }
  for (uint32_t k = 0; k < steps; ++k) stepStart_[k + 1] += stepStart_[k];
  for (size_t i = 0; i < count; ++i) into[stepStart_[step[i]]++] = list[i];
}

// Each pass pushes every overlapping pair apart by its overlap, shared by inverse mass. A crowd's
// overlaps are shallow (a step's walk): there (reach / d - 1) is (reach² - d²) / (2 reach²) to
// within a few per cent of itself, with no root and no division; deep ones (a fresh pile-up)
// take the exact push.
template <bool kOneKind>
void CrowdSeparation::Push(int passes, const Reach& reach) {
  const size_t count = pairCount_;
  const Pair* pairs = scheduledPairs_.data();
  const Link* links = scheduledLinks_.data();
  const float* radius = sorted_.radius.data();
  const float* outX = sorted_.outX.data();
  const float* outZ = sorted_.outZ.data();
  const float kindRadius = members_[0].radius;
  float* px = sorted_.x.data();
  float* pz = sorted_.z.data();
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < count; ++i) {
      uint32_t a, b;
      float sa, sb, within2, half;
      auto reachOf = [&](uint32_t m, uint32_t k) {
        if constexpr (kOneKind)
          return kindRadius + kindRadius;
        else
          return radius[m] + radius[k];
      };
      if constexpr (kOneKind) {
        a = links[i].a, b = links[i].b;
        sa = reach.shareA, sb = reach.shareB, within2 = reach.reach2,
        half = reach.halfInverseReach2;
      } else {
        const Pair& p = pairs[i];
        a = p.a, b = p.b;
        sa = p.shareA, sb = p.shareB, within2 = p.reach2, half = p.halfInverseReach2;
      }
      const bool leaning = a & kLeaning;
      a &= ~kLeaning;
      float ex = px[b] - px[a], ez = pz[b] - pz[a];
      const float d2 = ex * ex + ez * ez;
      if (!(d2 < within2)) continue;  // apart (or just touching): no push
      float stretch;                  // the push as a multiple of (ex, ez)
      if (d2 > 0.64f * within2) {
        stretch = (within2 - d2) * half;
      } else if (d2 > 1e-12f) {
        stretch = reachOf(a, b) / std::sqrt(d2) - 1;
      } else {
        // On top of one another: apart along x, the one earlier in the order to the lower side.
        ex = 1, ez = 0, stretch = reachOf(a, b);
      }
      if (leaning) {
        // One leaning on something fixed is not pushed into it: the other takes the whole push.
        const bool intoA = ex * outX[a] + ez * outZ[a] > 0;
        const bool intoB = ex * outX[b] + ez * outZ[b] < 0;
        if (intoA) sb = sb > 0 ? 1.f : 0.f, sa = 0;
        if (intoB) sa = sa > 0 && !intoA ? 1.f : 0.f, sb = 0;
      }
      px[a] -= ex * stretch * sa, pz[a] -= ez * stretch * sa;
      px[b] += ex * stretch * sb, pz[b] += ez * stretch * sb;
    }
  }
}

void CrowdSeparation::WriteBack() {
  const size_t n = members_.size();
  for (size_t k = 0; k < n; ++k) {
    Member& m = members_[order_[k]];
    m.moved = m.x != sorted_.x[k] || m.z != sorted_.z[k];
    m.x = sorted_.x[k], m.z = sorted_.z[k];
  }
}

}  // namespace engine::physics_detail
