#pragma once
// The Ice claw: where it closes, every free zombie within the effect radius of its size level
// freezes; the zombies this very grab took are left to the claw.
#include "game/upgrades/upgradeable_object.h"

namespace game {

class IceClaw : public UpgradeableObject {
 public:
  void SizeUpgrade() override { UpgradeableObject::SizeUpgrade(); }
  void ApplyEffect(engine::Transform& efectPos) override;
};

}  // namespace game
