#include "game/player/player_controller.h"

#include "engine/input/joystick.h"
#include "engine/physics/physics.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/player/i_handle_movement.h"

namespace game {

engine::Body* PlayerController::OwnBody() const {
  return object().Get<engine::Body>();
}

void PlayerController::DisableMovementAbility() {
  CanMove = false;
  if (engine::Body* b = OwnBody()) b->constraints = kMovementDisabled;
}

void PlayerController::EnableMovementAbility() {
  // A throw that was under way when the level was won or lost ends after the panel is up: the
  // hero stays where it is, held against pushes, until the next start of play.
  if (GameManager::LevelEnded()) return;
  CanMove = true;
  if (engine::Body* b = OwnBody()) b->constraints = kMovementEnabled;
}

void PlayerController::ChangeControlAbility(GameState state) {
  switch (state) {
    case GameState::started:
      CanMove = true;
      break;
    case GameState::win:
    case GameState::fail:
      CanMove = false;
      break;
    case GameState::loaded:
      break;
  }
}

void PlayerController::OnCreate() {
  movementRespond = object().Get<IHandleMovement>();
  engine::Body* b = OwnBody();
  if (movementRespond) movementRespond->SetBody(b);
  // The model's position is where the hero's weight sits. The body keeps its centre of mass in
  // its own space, so the model's world position is brought into it: written as it is, the
  // centre would depend on where the level puts the hero.
  if (b && PlayerBody)
    b->centerOfMass = transform().InverseTransformPoint(PlayerBody->transform().Position());
}

void PlayerController::OnStart() {
  // The stick lives on the UI root, which a level places beside the hero; find it there when
  // the level did not point the hero at it.
  if (!Joystick) Joystick = engine::Scene::FindFirst<engine::Joystick>();
}

void PlayerController::OnEnable() {
  GameEvents::Current().OnGameStateChange.Subscribe(this, &PlayerController::ChangeControlAbility);
}

void PlayerController::OnDisable() {
  GameEvents::Current().OnGameStateChange.Unsubscribe(this,
                                                      &PlayerController::ChangeControlAbility);
}

void PlayerController::OnPhysicsStep() {
  if (!movementRespond) return;
  if (!CanMove) {
    movementRespond->ResetMovement();
    return;
  }
  engine::Vec2 stick = Joystick ? Joystick->Axes() : engine::Vec2(0);
  direction = engine::Vec3(stick.x, 0, stick.y);
  movementRespond->Move(direction);
  movementRespond->Rotate(direction);
}

void PlayerController::Describe(engine::Fields& f) {
  f("CanMove", CanMove);
  f("Joystick", Joystick);
  f("PlayerBody", PlayerBody);
}

}  // namespace game
