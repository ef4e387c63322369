#pragma once
// The ball the Magnet claw leaves on the ground. Zombies that walk into it are pulled to it for
// as long as it lasts; when it goes back to the pool, those still pulled walk on.
#include <vector>

#include "engine/core/engine.h"

namespace game {

class EnemyStateMachine;

class ElectricBall : public engine::Component {
 public:
  // Reserved once, so a ball that pulls a crowd asks for no memory while it plays.
  static constexpr size_t kReserved = 64;

  std::vector<engine::Ref<EnemyStateMachine>> pulledEnemies;

  // The room is made with the ball, so that a pooled ball made at level start has it before its
  // first use.
  ElectricBall() { pulledEnemies.reserve(kReserved); }

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  engine::Routine CloseRoutine();
};

}  // namespace game
