#include "game/enemies/enemy_healed.h"

namespace game {

// The ally's hunt is still to come; until then a healed enemy simply holds its place.
void EnemyHealed::EnterState(EnemyStateMachine&) {}
void EnemyHealed::UpdateState(EnemyStateMachine&) {}
void EnemyHealed::ExitState(EnemyStateMachine&) {}
void EnemyHealed::Collide(EnemyStateMachine&, const engine::Collision&) {}

}  // namespace game
