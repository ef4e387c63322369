#pragma once
// How everything else drives the hero's body (the controller's joystick step, the speed boost).
#include "engine/core/math.h"

namespace engine {
class Body;
}

namespace game {

class MovementInfo;

class IHandleMovement {
 public:
  virtual ~IHandleMovement() = default;

  virtual const MovementInfo* Info() const = 0;
  virtual engine::Body* Body() const = 0;
  virtual void SetBody(engine::Body* body) = 0;
  // 1 is normal speed.
  virtual float SpeedMultiplier() const = 0;
  virtual void SetSpeedMultiplier(float multiplier) = 0;
  // A ground-plane direction whose length is the stick deflection.
  virtual void Move(const engine::Vec3& direction) = 0;
  virtual void Rotate(const engine::Vec3& direction) = 0;
  // Stops the body and the walk animation.
  virtual void ResetMovement() = 0;
};

}  // namespace game
