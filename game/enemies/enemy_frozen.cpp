/*
 * Holds an enemy still by zeroing its animation and walking speeds; UpdateState counts nothing, as
 * the duration is handed to the machine on entry.
 */
#include "game/enemies/enemy_frozen.h"

#include "game/core/tuning.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_ice_effect.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

void EnemyFrozen::EnterState(EnemyStateMachine& machine) {
  machine.StartUnfreeze(Tuning::Current().freezeDuration);
  machine.SetAnimationSpeed(0);
  machine.controller->SpeedMultiplier = 0;
  if (EnemyIceEffect* ice = machine.iceEffectHandler.Get()) ice->ApplyIceEffect();
}

void EnemyFrozen::UpdateState(EnemyStateMachine&) {}

void EnemyFrozen::ExitState(EnemyStateMachine& machine) {
  // A random speed from 0.75 to 1.15 keeps enemies that thaw together from moving in step.
  machine.SetAnimationSpeed(engine::Random::Range(0.75f, 1.15f));
  machine.BackToWalkingState(true);
}

void EnemyFrozen::Collide(EnemyStateMachine&, const engine::Collision&) {}

}  // namespace game
