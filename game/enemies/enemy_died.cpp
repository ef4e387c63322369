#include "game/enemies/enemy_died.h"

#include "engine/effects/effect_pool.h"
#include "game/core/level_pool.h"
#include "game/core/wave_roster.h"
#include "game/core/world_handles.h"
#include "game/enemies/enemy_state_machine.h"

namespace game {

void EnemyDied::EnterState(EnemyStateMachine& machine) {
  // The disable hook enters this state too, for an object that is already on its way out.
  if (!machine.object().ActiveInHierarchy()) return;
  if (machine.bloodParticle) {
    // From the effect pool: a death in a crowd is frequent, and the splash is the same each time.
    engine::ShowEffect(machine.bloodParticle,
                       machine.transform().Position() + engine::Vec3(0, 1, 0),
                       engine::Quat(1, 0, 0, 0));
  }
  if (ILevelPool* pool = FindKept<ILevelPool>()) {
    pool->EnqueueObject(machine.object());
  } else {
    machine.object().SetActive(false);
  }
  IWaveRoster* spawner = FindKept<IWaveRoster>();
  if (machine.isZombie && spawner) spawner->UpdateWaveEnemies(&machine, WaveEnemyAction::remove);
}

void EnemyDied::UpdateState(EnemyStateMachine&) {}
void EnemyDied::ExitState(EnemyStateMachine&) {}
void EnemyDied::Collide(EnemyStateMachine&, const engine::Collision&) {}

}  // namespace game
