#pragma once
// The hero's body follows the stick: its velocity is set from the stick and it is turned toward
// the stick by an angular velocity change, so contacts never spin it.
#include "engine/core/engine.h"
#include "game/player/i_handle_movement.h"
#include "game/player/movement_info.h"

namespace engine {
class AnimationController;
class Body;
}  // namespace engine

namespace game {

class PlayerMovement : public engine::Component, public IHandleMovement {
 public:
  // Deflections shorter than this walk without turning, and end a turn under way.
  static constexpr float kTurnThreshold = 0.1f;
  // Angular velocity corrections smaller than this are not worth applying.
  static constexpr float kSpinThreshold = 0.1f;

  float catchUp = 1;
  const MovementInfo* info = nullptr;
  engine::Ref<engine::AnimationController> playerCharacterAnimator;
  float speedMultiplier = 1;
  engine::Ref<engine::Body> body;
  float angle = 0;
  engine::Vec3 axis{0, 1, 0};

  const MovementInfo* Info() const override { return info; }
  engine::Body* Body() const override;
  void SetBody(engine::Body* b) override;
  float SpeedMultiplier() const override { return speedMultiplier; }
  void SetSpeedMultiplier(float multiplier) override { speedMultiplier = multiplier; }
  void Move(const engine::Vec3& direction) override;
  void Rotate(const engine::Vec3& direction) override;
  void ResetMovement() override;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  void SetAnimationSpeed(float speed);
};

}  // namespace game
