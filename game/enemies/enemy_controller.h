#pragma once
// Moves an enemy a step straight toward its target each physics step and turns it smoothly
// about the vertical axis to face it. The states set the target and the speed; this knows
// nothing of roles.
#include "engine/core/engine.h"

namespace engine {
class AnimationController;
}

namespace game {

class EnemyControlSettings;
class RigidbodyController;

class EnemyController : public engine::Component {
 public:
  const EnemyControlSettings* settings = nullptr;
  float SpeedMultiplier = 1;
  engine::Ref<engine::SceneObject> target;

  void OnCreate() override;
  void GetMovementInfo();
  // One movement step; called from a physics step, so the frame time is the step's length.
  void EnemyControl();
  void Move();
  void Rotate();

  // What the last step saw, for the states and tests.
  engine::Vec3 Direction() const { return direction; }

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  engine::Ref<engine::AnimationController> enemyAnimator;
  float moveSpeed = 0;
  float turnSmoothTime = 0;
  engine::Ref<RigidbodyController> bodyHandler;
  engine::Vec3 direction{0, 0, 0};
  float targetAngle = 0;
  float yAngle = 0;
  float currentVelocity = 0;
};

}  // namespace game
