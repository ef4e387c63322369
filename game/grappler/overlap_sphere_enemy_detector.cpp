#include "game/grappler/overlap_sphere_enemy_detector.h"

#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

std::vector<engine::Ref<EnemyStateMachine>> OverlapSphereEnemyDetector::GetEnemies(
    float radius, engine::Vec3 position) {
  std::vector<engine::Ref<EnemyStateMachine>> enemies;
  GetEnemies(radius, position, enemies);
  return enemies;
}

void OverlapSphereEnemyDetector::GetEnemies(float radius, engine::Vec3 position,
                                            std::vector<engine::Ref<EnemyStateMachine>>& out) {
  out.clear();
  // Until content names the layers there is nothing to find; keep asking rather than caching
  // an empty mask.
  if (enemyLayer == 0) enemyLayer = engine::Layers::Mask({kZombieLayerName});
  if (enemyLayer == 0) return;
  // Kept from query to query (the game runs on one thread), so a query asks for no memory once
  // the crowd's size has been seen.
  static std::vector<engine::Collider*> colliders;
  engine::Physics::OverlapSphere(position, radius, enemyLayer, colliders);
  for (engine::Collider* c : colliders)
    if (EnemyStateMachine* enemy = c->object().Get<EnemyStateMachine>()) out.push_back(enemy);
}

}  // namespace game
