#pragma once
// Owns the enemy's physics body: made on first demand with fixed settings, and removed while the
// claw holds the enemy (a held enemy must move only with the claw).
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

class RigidbodyController : public engine::Component {
 public:
  float defaultMass = 0.1f;
  float defaultDrag = 4;
  engine::CollisionDetection collisionDetectionMode = engine::CollisionDetection::Continuous;

  // The body in use, made (or taken from the object) and set up when there is none.
  engine::Body& Body();
  void InitializeBody();
  // The body goes at the end of this frame; until then Body() still returns it.
  void ResetBody();

  void Describe(engine::Fields& f) override;

 private:
  engine::Ref<engine::Body> body;
};

}  // namespace game
