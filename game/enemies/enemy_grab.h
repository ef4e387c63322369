#pragma once
// A zombie held by the claw: it moves only with the claw, so it has no body of its own.
#include "engine/core/ref.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyGrab : public EnemyBaseState {
 public:
  engine::Ref<EnemyStateMachine> myMachine;

  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;

  void DestroyOnWaveCleared();
};

}  // namespace game
