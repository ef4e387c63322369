#pragma once
// The Magnet claw: where it closes it drops an electric ball from the pool on the ground, reaching
// the effect radius of its size level beyond what the claw caught; zombies that touch the ball
// are pulled to it.
#include "game/grappler/upgradeable_object.h"

namespace game {

class MagnetClaw : public UpgradeableObject {
 public:
  engine::TemplateRef pullerElectricBall;

  void SizeUpgrade() override { UpgradeableObject::SizeUpgrade(); }
  void ApplyEffect(engine::Transform& efectPos) override;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

  // How far round the grab point the claw holding it catches: its grab radius at its size, or 0
  // where the claw grabs nobody.
  static float CatchRadius(const engine::Transform& grabPoint);
};

}  // namespace game
