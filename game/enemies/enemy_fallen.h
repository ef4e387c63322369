#pragma once
// Kept for content that wants an enemy lying still; nothing in play switches to it.
#include "engine/core/ref.h"
#include "game/enemies/enemy_base_state.h"

namespace game {

class EnemyFallen : public EnemyBaseState {
 public:
  void EnterState(EnemyStateMachine& machine) override;
  void UpdateState(EnemyStateMachine& machine) override;
  void ExitState(EnemyStateMachine& machine) override;
  void Collide(EnemyStateMachine& machine, const engine::Collision& collision) override;
};

}  // namespace game
