#include "game/grappler/overlap_sphere_enemy_detector.h"

#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

namespace {

// What the queries keep from one to the next, held by the world that runs them.
class EnemyQueryState : public engine::Service {
 public:
  explicit EnemyQueryState(engine::World&) {}
  // The "Enemy" layer as a mask; looked up by name before the first query that finds it named.
  uint32_t enemyLayer = 0;
  // Kept from query to query, so a query asks for no memory once the crowd's size has been seen.
  std::vector<engine::Collider*> colliders;
};

}  // namespace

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
  EnemyQueryState& state = engine::World::Require().GetService<EnemyQueryState>();
  if (state.enemyLayer == 0) state.enemyLayer = engine::Layers::Mask({kZombieLayerName});
  if (state.enemyLayer == 0) return;
  engine::Physics::OverlapSphere(position, radius, state.enemyLayer, state.colliders);
  // Patients waiting in the hospital's yard are still on the zombie layer, but the claw and its
  // effects leave them alone: they are the hospital's now.
  for (engine::Collider* c : state.colliders)
    if (EnemyStateMachine* enemy = c->object().Get<EnemyStateMachine>(); enemy && !enemy->patient)
      out.push_back(enemy);
}

}  // namespace game
