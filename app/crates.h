#pragma once
// The crates the arenas put about, and the walls of them that fence some arenas into sectors:
// small solid boxes on no body of their own, which the scripted players walk round. The walls
// start some metres out from the landmark, so the way round one is in toward the landmark's ring
// and out again.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class World;
class BoxCollider;
}  // namespace engine

namespace app {

class Crates {
 public:
  // A walk that passes a crate's centre closer than this runs into it.
  static constexpr float kBerth = 1.6f;

  Crates();
  // Looks for them in the level in play.
  void Find(engine::World& world);
  // Their centres on the ground plane (world x, z).
  const std::vector<engine::Vec2>& Centres() const { return centres_; }
  // Whether one stands in the straight walk between two points.
  bool Blocked(engine::Vec2 from, engine::Vec2 to) const;
  // Where a walk from `from` to `to` heads next: `to` itself when no crate is in the way, else
  // a point on the way round.
  engine::Vec2 Via(engine::Vec2 from, engine::Vec2 to) const;

 private:
  std::vector<engine::BoxCollider*> boxes_;
  std::vector<engine::Vec2> centres_;
};

}  // namespace app
