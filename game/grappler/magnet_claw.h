#pragma once
// The Magnet claw: where it closes it drops an electric ball from the pool on the ground, as
// wide as the effect radius of its size level; zombies that touch the ball are pulled to it.
#include "game/grappler/upgradeable_object.h"

namespace game {

class MagnetClaw : public UpgradeableObject {
 public:
  engine::TemplateRef pullerElectricBall;

  void SizeUpgrade() override { UpgradeableObject::SizeUpgrade(); }
  void ApplyEffect(engine::Transform& efectPos) override;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
