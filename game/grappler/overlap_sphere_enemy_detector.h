#pragma once
// The one query through which the claw finds zombies: free zombies only (a held zombie is on
// another layer), one entry per collider found.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class EnemyStateMachine;

class OverlapSphereEnemyDetector {
 public:
  OverlapSphereEnemyDetector() = delete;

  // In the order the physics reports the colliders; an enemy with two colliders in the sphere
  // is listed twice.
  static std::vector<engine::Ref<EnemyStateMachine>> GetEnemies(float radius,
                                                                engine::Vec3 position);
  // The same into `out` (cleared first), for callers that keep a buffer from grab to grab.
  static void GetEnemies(float radius, engine::Vec3 position,
                         std::vector<engine::Ref<EnemyStateMachine>>& out);
};

}  // namespace game
