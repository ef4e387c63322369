/*
 * Runs the bystander role: entering sets the look, the ally layer, a random speed and, where there
 * is one, a wander target, and each update steers through the controller. Contact with an object
 * on the zombie layer ends the role by switching to walking, which sets colour, layer and speed
 * anew.
 */
#include "game/enemies/enemy_idle.h"
#include "game/core/layers.h"

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/random_target.h"

namespace game {

void EnemyIdle::EnterState(EnemyStateMachine& machine) {
  machine.SetAnimationTrigger(EnemyStateMachine::kRunTrigger);
  machine.PlayNormalToZombieParticle();
  machine.SetBodyColor(machine.normalColor);
  machine.object().SetLayer(kAllyLayer);
  machine.controller->SpeedMultiplier = engine::Random::Range(0.5f, 1.f);
  // Levels without bystanders may have no targets to wander to; then it keeps its target.
  if (RandomTarget* targets = RandomTarget::Instance()) {
    if (!targets->targetList.empty()) machine.controller->target = targets->GetRandomTarget();
  }
}

void EnemyIdle::UpdateState(EnemyStateMachine& machine) {
  machine.controller->EnemyControl();
}

void EnemyIdle::ExitState(EnemyStateMachine&) {}

void EnemyIdle::Collide(EnemyStateMachine& machine, const engine::Collision& collision) {
  engine::SceneObject* other = EnemyStateMachine::OtherObject(collision);
  // Bystanders are on the ally layer themselves, so bumping into one another changes nothing.
  if (!other || other->layer() != kZombieLayer) return;
  machine.isZombie = true;
  machine.ChangeState(machine.walking);
}

}  // namespace game
