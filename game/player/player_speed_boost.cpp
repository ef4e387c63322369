/*
 * Remembers the movement handler of the object that enters the trigger, then on ApplyUpgrade
 * starts a routine that sets its multiplier to boostAmount for boostDuration seconds. ApplyUpgrade
 * does nothing until an entry has found a handler.
 */
#include "game/player/player_speed_boost.h"

#include "game/player/i_handle_movement.h"

namespace game {

void PlayerSpeedBoost::Describe(engine::Fields& f) {
  f("boostAmount", boostAmount);
  f("boostDuration", boostDuration);
}

void PlayerSpeedBoost::Validate(engine::FieldProblems& problems) const {
  if (boostAmount < 0) problems.push_back({"boostAmount", "a speed multiplier cannot be negative"});
  if (boostDuration < 0) problems.push_back({"boostDuration", "a duration cannot be negative"});
}

void PlayerSpeedBoost::TriggerEntered(engine::SceneObject& player) {
  playerMovementRespond = player.Get<IHandleMovement>();
}

void PlayerSpeedBoost::ApplyUpgrade() {
  if (playerMovementRespond) StartRoutine(SpeedBoost());
}

engine::Routine PlayerSpeedBoost::SpeedBoost() {
  if (IHandleMovement* movement = playerMovementRespond.Get())
    movement->SetSpeedMultiplier(boostAmount);
  co_await engine::Wait::Seconds(boostDuration);
  // Fetched from the reference again instead of being held across the wait, so a handler that is
  // null by then is skipped.
  if (IHandleMovement* movement = playerMovementRespond.Get()) movement->SetSpeedMultiplier(1);
}

}  // namespace game
