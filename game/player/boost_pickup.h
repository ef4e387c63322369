#pragma once
// What makes a boost playable: the hero walking into the pickup applies the boost on the same
// object once, then the pickup hides (its look and its trigger) while it recharges and comes
// back after `rechargeTime` seconds.
//
// It answers only the hero's own collider (the zone base's layer check), so the claw flying over
// a pickup takes nothing. The boost is applied in the frame update after the contact: by then
// the hero's trigger handler has told the boost its target, whatever order the contact's two
// sides were told in.
#include "engine/core/engine.h"
#include "game/player/hero_zone.h"

namespace game {

class IBoost;

class BoostPickup : public HeroZone {
 public:
  // Seconds the pickup stays away after being taken.
  float rechargeTime = 10;
  // What the player sees while the pickup can be taken.
  engine::Ref<engine::SceneObject> look;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void ValidateReferences(engine::FieldProblems& problems) const override;
  void OnEnable() override;
  void OnFrameUpdate() override;

  bool Ready() const { return ready_; }

 protected:
  void OnHero(bool inside) override;

 private:
  engine::Routine Recharge();
  void Show(bool shown);

  bool ready_ = true;
  bool taken_ = false;
  // The hero stands on the pickup: one that could give nothing when the hero came is taken as
  // soon as it can, while the hero is still there.
  bool heroOn_ = false;
};

}  // namespace game
