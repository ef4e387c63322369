#pragma once
// An enemy lying still: the machine keeps the role with the others, but nothing switches to it.
// Waiting for: a part of the game that lays an enemy down.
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
