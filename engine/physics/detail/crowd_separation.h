#pragma once
// Keeps the members of a walking crowd apart in the ground plane. A crowd of upright capsules
// that only slide on the floor needs no more from its mutual contacts than "do not stand inside
// one another": a few passes that push overlapping circles apart give that at a small part of
// what the contact solver spends on the same pairs (narrowphase, manifolds, solver rows), so the
// simulation leaves those pairs out and this pass does their work after each step.
//
// Deterministic: members are taken in the order they are added, pairs in an order that depends
// only on that order and on the positions. Room is made ahead (Reserve) so that a crowd in play
// does not go to the heap.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class CrowdSeparation {
 public:
  struct Member {
    float x = 0, z = 0;  // in the ground plane
    float bottom = 0, top = 0;
    float radius = 0;
    float inverseMass = 1;
    // The ground-plane direction out of something fixed it leans on (a wall, a post), or zero:
    // its neighbours do not push it further in, they make way instead.
    float outX = 0, outZ = 0;
    bool moved = false;  // set by Separate when it changed the position
  };

  // Room for a crowd of this many.
  void Reserve(size_t members);
  void Clear() { members_.clear(); }
  void Add(const Member& m) { members_.push_back(m); }
  std::vector<Member>& Members() { return members_; }
  size_t Size() const { return members_.size(); }

  // Pushes every overlapping pair apart, `passes` times over the pairs found at the start
  // (each pass sees the previous one's pushes).
  void Separate(int passes);
  // Pairs found by the last Separate (members' indices, lower first).
  size_t PairCount() const { return pairCount_; }

 private:
  // What a pass needs of a pair, packed small: a crowd's pairs are read three times a step.
  struct Pair {
    uint32_t a, b;         // places in the cell order; a's top bit: either leans on something fixed
    float shareA, shareB;  // of a push, by their inverse masses
    float reach2;          // the two radii, squared
    float halfInverseReach2;
  };
  static constexpr uint32_t kLeaning = 1u << 31;
  // A pair of a crowd of one kind, whose shares and reach are the crowd's.
  struct Link {
    uint32_t a, b;  // as in Pair
  };
  // What the steps of a pass share: the crowd's extent, its kind, and the grid over it.
  struct Layout {
    size_t n = 0;
    bool alike = true;  // all of one kind: the size, weight and floor of the first member
    float widest = 0, margin = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    size_t columns = 0, rows = 0;
    float inverseCell = 0;
  };
  // The reach and shares of a pair of one crowd's kind, or of the last pair filled.
  struct Reach {
    float shareA = 0, shareB = 0, reach2 = 0, halfInverseReach2 = 0;
  };

  // The steps of Separate, in order. Measure is false for a crowd it leaves alone.
  bool Measure(Layout& layout) const;
  void SortIntoCells(Layout& layout);
  void CopyInCellOrder(const Layout& layout);
  // The candidates of each member, written one after another; the most any member has.
  template <bool kOneKind>
  uint32_t FindPartners(const Layout& layout);
  void RankPartners(uint32_t ranks);
  template <bool kOneKind>
  void FillPairs(Reach& reach);
  template <class List>
  void Schedule(const List* list, List* into);
  template <bool kOneKind>
  void Push(int passes, const Reach& reach);
  void WriteBack();

  // The members in cell order, one array per quantity.
  struct Sorted {
    std::vector<float> x, z, radius, inverseMass, bottom, top, outX, outZ;
    void Resize(size_t n);
    void Reserve(size_t n);
  };

  std::vector<Member> members_;
  std::vector<Pair> pairs_;  // the first pairCount_ of them; sized ahead, never shrunk
  std::vector<Link> links_;  // for a crowd of one kind, instead; sized ahead as well
  size_t pairCount_ = 0;
  // Each pair's step, and the pairs in step order: what the passes read.
  std::vector<uint32_t> step_, depth_, stepStart_;
  std::vector<Pair> scheduledPairs_;
  std::vector<Link> scheduledLinks_;
  // Each member's partners (later in the cell order) as they are found, one after another:
  // the candidates, kept or not, are written, so it is sized ahead and never cleared.
  std::vector<uint32_t> found_;
  std::vector<uint32_t> firstFound_, foundCount_;  // per member, in cell order
  std::vector<uint32_t> rankStart_;
  std::vector<uint32_t> cellOf_, cellStart_, cellFill_, order_;
  Sorted sorted_;
  std::vector<uint8_t> leans_;  // per member in cell order: leans on something fixed
};

}  // namespace engine::physics_detail
