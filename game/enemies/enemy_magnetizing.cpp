/*
 * Pulls the enemy toward its ClawBase by applying a force to its body on each update while this
 * role is current.
 */
#include "game/enemies/enemy_magnetizing.h"

#include "engine/physics/physics.h"
#include "game/core/tuning.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

void EnemyMagnetizing::EnterState(EnemyStateMachine&) {
  isMagnetizing = true;
}

void EnemyMagnetizing::UpdateState(EnemyStateMachine& machine) {
  if (!isMagnetizing || !machine.ClawBase || !machine.bodyHandler) return;
  // The whole offset is used, not a unit direction, so the pull grows with distance: 4 units away
  // at power 1 gives a force of 4.
  engine::Vec3 pull = (machine.ClawBase->transform().Position() - machine.transform().Position()) *
                      Tuning::Current().magnetPullPower;
  machine.bodyHandler->Body().AddForce(pull, engine::ForceMode::Force);
}

void EnemyMagnetizing::ExitState(EnemyStateMachine&) {}

void EnemyMagnetizing::Collide(EnemyStateMachine&, const engine::Collision&) {}

}  // namespace game
