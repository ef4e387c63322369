#pragma once
// The ally that a healed zombie becomes: it pays on arrival, hunts the nearest zombie of the wave
// and falls together with the first one it touches.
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

 private:
  // The nearest zombie of the wave list that the claw does not hold; the first of several at
  // the same distance. With none, the target stays as it was.
  void SeekForEnemy();
  // The wave is over: the ally turns into a world coin where it stands.
  void DestroyOnWave();
};

}  // namespace game
