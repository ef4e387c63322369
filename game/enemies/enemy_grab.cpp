#include "game/enemies/enemy_grab.h"

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/rigidbody_controller.h"
#include "game/waves/spawn_manager.h"

namespace game {

void EnemyGrab::EnterState(EnemyStateMachine& machine) {
  SpawnManager::OnWaveCleared.Subscribe(this, &EnemyGrab::DestroyOnWaveCleared);
  myMachine = machine;
  machine.object().SetLayer(engine::Layers::ByName(EnemyStateMachine::kGrabbedLayerName));
  if (machine.bodyHandler) machine.bodyHandler->ResetBody();
  machine.controller->SpeedMultiplier = 0;
}

void EnemyGrab::UpdateState(EnemyStateMachine&) {}

void EnemyGrab::ExitState(EnemyStateMachine&) {
  SpawnManager::OnWaveCleared.Unsubscribe(this, &EnemyGrab::DestroyOnWaveCleared);
}

void EnemyGrab::Collide(EnemyStateMachine&, const engine::Collision&) {}

void EnemyGrab::DestroyOnWaveCleared() {
  if (EnemyStateMachine* m = myMachine.Get()) m->ChangeState(m->died);
}

}  // namespace game
