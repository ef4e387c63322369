#include "app/crates.h"

#include <algorithm>

#include "app/finger.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace app {

namespace {

// A solid box no wider than this is a crate; the arena's own corner boxes stand farther than
// the second from the landmark.
constexpr float kCrateSize = 3;
constexpr float kCornerDistance = 23.5f;
// Walls of crates begin beyond the ring at this distance from the landmark.
constexpr float kInnerRing = 6.5f;

}  // namespace

Crates::Crates() {
  boxes_.reserve(256);
  centres_.reserve(96);
}

void Crates::Find(engine::World& world) {
  centres_.clear();
  boxes_.clear();
  world.FindAll<engine::BoxCollider>(boxes_);
  for (engine::BoxCollider* box : boxes_) {
    if (box->isTrigger || box->AttachedBody() || box->size.x > kCrateSize ||
        box->size.z > kCrateSize)
      continue;
    if (box->object().layer() != 0) continue;
    engine::Vec2 c = Flat(box->transform().Position());
    if (glm::length(c) > kCornerDistance) continue;
    centres_.push_back(c);
  }
}

bool Crates::Blocked(engine::Vec2 from, engine::Vec2 to) const {
  engine::Vec2 d = to - from;
  float len2 = glm::dot(d, d);
  for (engine::Vec2 c : centres_) {
    float t = len2 > 1e-6f ? std::clamp(glm::dot(c - from, d) / len2, 0.f, 1.f) : 0.f;
    if (glm::length(from + d * t - c) < kBerth) return true;
  }
  return false;
}

engine::Vec2 Crates::Via(engine::Vec2 from, engine::Vec2 to) const {
  if (!Blocked(from, to)) return to;
  float r = glm::length(from);
  return r > kInnerRing + 1 ? from * (kInnerRing / std::max(r, 1e-3f))
                            : glm::normalize(to + engine::Vec2(1e-6f, 0)) * (kInnerRing + 2);
}

}  // namespace app
