#include "game/enemies/enemy_magnetizing.h"

#include "engine/physics/physics.h"
#include "game/core/settings.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

void EnemyMagnetizing::EnterState(EnemyStateMachine&) {
  isMagnetizing = true;
}

void EnemyMagnetizing::UpdateState(EnemyStateMachine& machine) {
  if (!isMagnetizing || !machine.ClawBase) return;
  engine::Vec3 pull = (machine.ClawBase->transform().Position() - machine.transform().Position()) *
                      SETTINGS::Instance()->magnetPullPower;
  machine.bodyHandler->Body().AddForce(pull, engine::ForceMode::Force);
}

void EnemyMagnetizing::ExitState(EnemyStateMachine&) {}

void EnemyMagnetizing::Collide(EnemyStateMachine&, const engine::Collision&) {}

}  // namespace game
