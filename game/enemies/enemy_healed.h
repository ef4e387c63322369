#pragma once
// The ally that a healed zombie becomes; it hunts the nearest zombie of the wave.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyHealed : public EnemyBaseState {
 public:
  engine::Ref<EnemyStateMachine> machine;
  engine::Ref<engine::SceneObject> targetEnemy;
  float enemySeekDuration = 0;
  float passedSeekDuration = 0;
  int hit = 0;

  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;
};

}  // namespace game
