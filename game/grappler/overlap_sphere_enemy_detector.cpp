#include "game/grappler/overlap_sphere_enemy_detector.h"

#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

std::vector<engine::Ref<EnemyStateMachine>> OverlapSphereEnemyDetector::GetEnemies(
    float radius, engine::Vec3 position) {
  // Until content names the layers there is nothing to find; keep asking rather than caching
  // an empty mask.
  if (enemyLayer == 0) enemyLayer = engine::Layers::Mask({kZombieLayerName});
  std::vector<engine::Ref<EnemyStateMachine>> enemies;
  if (enemyLayer == 0) return enemies;
  for (engine::Collider* c : engine::Physics::OverlapSphere(position, radius, enemyLayer))
    if (EnemyStateMachine* enemy = c->object().Get<EnemyStateMachine>()) enemies.push_back(enemy);
  return enemies;
}

}  // namespace game
