#pragma once
// A zombie pulled toward the electric ball, like a spring tied to it.
#include "engine/core/ref.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyMagnetizing : public EnemyBaseState {
 public:
  bool isMagnetizing = false;

  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;
};

}  // namespace game
