/*
 * Gives each hook of the state an empty body, so entering, updating, leaving and contacts change
 * nothing.
 */
#include "game/enemies/enemy_fallen.h"

namespace game {

void EnemyFallen::EnterState(EnemyStateMachine&) {}
void EnemyFallen::UpdateState(EnemyStateMachine&) {}
void EnemyFallen::ExitState(EnemyStateMachine&) {}
void EnemyFallen::Collide(EnemyStateMachine&, const engine::Collision&) {}

}  // namespace game
