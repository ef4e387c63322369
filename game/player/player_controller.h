#pragma once
// Reads the stick once per physics step and hands it to the hero's movement, unless the hero is
// held: by the game state (before play, after a win or a loss) or by a claw throw under way.
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/core/game_state.h"

namespace engine {
class Body;
class Joystick;
}  // namespace engine

namespace game {

class IHandleMovement;

class PlayerController : public engine::Component {
 public:
  // While a throw is out nothing may move the hero, not even a zombie walking into it.
  static constexpr int kMovementDisabled = engine::BodyConstraints::FreezeAll;
  // Walking: stays on the ground and does not tip or get spun by contacts.
  static constexpr int kMovementEnabled =
      engine::BodyConstraints::FreezePositionY | engine::BodyConstraints::FreezeRotation;

  bool CanMove = false;
  engine::Ref<engine::Joystick> Joystick;
  engine::Ref<engine::SceneObject> PlayerBody;
  IHandleMovement* movementRespond = nullptr;  // on this same object, so it lives as long
  engine::Vec3 direction{0};

  void DisableMovementAbility();
  void EnableMovementAbility();
  void ChangeControlAbility(GameState state);

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;
  void Describe(engine::Fields& f) override;

 private:
  engine::Body* OwnBody() const;
};

}  // namespace game
