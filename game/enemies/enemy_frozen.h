#pragma once
// A zombie encased in ice by the Ice claw; it walks on when the freeze runs out.
#include "engine/core/ref.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyFrozen : public EnemyBaseState {
 public:
  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;
};

}  // namespace game
