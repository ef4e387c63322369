#pragma once
// The zombie on its way to the landmark: the only role that can damage it.
#include "engine/core/ref.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyWalking : public EnemyBaseState {
 public:
  engine::Ref<EnemyStateMachine> myMachine;

  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;

  // A walking zombie still standing when its wave clears is a patient who never got its turn
  // in the hospital: it is paid out as a screen coin instead.
  void DestroyOnWaveCleared();
};

}  // namespace game
