/*
 * Walks a zombie toward its target until it strikes a landmark, which costs the landmark health
 * and the zombie its life, or until the wave is cleared, which pays out its worth. Entry undoes
 * what earlier roles left on the reused object.
 */
#include "game/enemies/enemy_walking.h"
#include "game/core/layers.h"

#include "game/core/coin_purse.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/i_base_structure.h"
#include "game/core/tuning.h"
#include "game/core/world_handles.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

void EnemyWalking::EnterState(EnemyStateMachine& machine) {
  myMachine = machine;
  GameEvents::Current().OnWaveCleared.Subscribe(this, &EnemyWalking::DestroyOnWaveCleared);
  machine.SetAnimationSpeed(engine::Random::Range(0.75f, 1.15f));
  machine.SetBodyColor(machine.zombieColor);
  machine.object().SetLayer(kZombieLayer);
  machine.isZombie = true;
  // A walking zombie stands on its own in the level: out of its spawn point or the pool.
  machine.transform().SetParent(nullptr, true);
  // Being held sets this to 0 and being healed to the ally's speed, so it is written anew at each
  // entry.
  machine.controller->SpeedMultiplier = Tuning::Current().zombieSpeed;
}

void EnemyWalking::UpdateState(EnemyStateMachine& machine) {
  machine.controller->EnemyControl();
}

void EnemyWalking::ExitState(EnemyStateMachine&) {
  // Without this, a zombie already dead or healed would still pay out when the wave clears.
  GameEvents::Current().OnWaveCleared.Unsubscribe(this, &EnemyWalking::DestroyOnWaveCleared);
}

void EnemyWalking::Collide(EnemyStateMachine& machine, const engine::Collision& collision) {
  engine::SceneObject* other = EnemyStateMachine::OtherObject(collision);
  IBaseStructure* landmark = other ? other->Get<IBaseStructure>() : nullptr;
  // Other contacts, such as walls or fellow zombies, leave it walking.
  if (!landmark) return;
  landmark->GetDamage(Tuning::Current().zombieDamagePower);
  machine.ChangeState(machine.died);
}

void EnemyWalking::DestroyOnWaveCleared() {
  EnemyStateMachine* m = myMachine.Get();
  if (!m) return;
  if (ICoinPurse* coins = FindKept<ICoinPurse>()) coins->SetIncreaseAmount(m->coinValue);
  m->ChangeState(m->died);
  EventManager::Invoke_OnCollectMoneyUI(m->transform().Position(), false);
}

}  // namespace game
