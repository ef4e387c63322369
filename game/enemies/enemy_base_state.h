#pragma once
// One role of an enemy. The machine owns one object of each state for its whole life and
// switches between them with ChangeState; a state never outlives its machine.
namespace engine {
struct Collision;
}

namespace game {

class EnemyStateMachine;

class EnemyBaseState {
 public:
  virtual ~EnemyBaseState() = default;
  virtual void EnterState(EnemyStateMachine& machine) = 0;
  virtual void UpdateState(EnemyStateMachine& machine) = 0;
  virtual void ExitState(EnemyStateMachine& machine) = 0;
  virtual void Collide(EnemyStateMachine& machine, const engine::Collision& collision) = 0;
};

}  // namespace game
