#pragma once
// The speed pickup: the hero walks `boostAmount` times as fast for `boostDuration` seconds.
#include "engine/core/engine.h"
#include "game/player/i_boost.h"

namespace game {

class IHandleMovement;

class PlayerSpeedBoost : public engine::Component, public IBoost {
 public:
  float boostAmount = 1;
  float boostDuration = 0;
  engine::Ref<IHandleMovement> playerMovementRespond;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

  float BoostAmount() const override { return boostAmount; }
  float BoostDuration() const override { return boostDuration; }
  void TriggerEntered(engine::SceneObject& player) override;
  void TriggerExit(engine::SceneObject&) override {}
  void TriggerStay(engine::SceneObject&) override {}
  void ApplyUpgrade() override;

  // Back to 1 at the end, not to what it found: two boosts that overlap end with the first.
  engine::Routine SpeedBoost();
};

}  // namespace game
