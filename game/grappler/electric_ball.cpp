#include "game/grappler/electric_ball.h"

#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/core/settings.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/waves/pool_manager.h"

namespace game {

void ElectricBall::OnEnable() {
  // Cleared rather than replaced: the list keeps its room from one use of the ball to the next.
  pulledEnemies.clear();
  pulledEnemies.reserve(kReserved);
  StartRoutine(CloseRoutine());
}

engine::Routine ElectricBall::CloseRoutine() {
  const SETTINGS* settings = SETTINGS::Instance();
  co_await engine::Wait::Seconds(settings ? settings->magnetDuration : 2.f);
  if (PoolManager* pools = PoolManager::Instance()) {
    pools->EnqueueObject(object());
  } else {
    // With no pool the ball is still switched off, so OnDisable lets its zombies go.
    object().SetActive(false);
  }
}

void ElectricBall::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.object();
  if (o.layer() != kZombieLayer) return;
  EnemyStateMachine* enemy = o.Get<EnemyStateMachine>();
  // A patient in the hospital's yard is not pulled out of it.
  if (!enemy || enemy->patient) return;
  pulledEnemies.push_back(enemy);
  enemy->ClawBase = object();
  enemy->ChangeState(enemy->magnetizing);
}

void ElectricBall::OnDisable() {
  for (const auto& ref : pulledEnemies) {
    EnemyStateMachine* enemy = ref.Get();
    // A zombie that has changed state since, such as by being grabbed, keeps its new state.
    if (enemy && enemy->currentState == &enemy->magnetizing) enemy->ChangeState(enemy->walking);
  }
}

}  // namespace game
