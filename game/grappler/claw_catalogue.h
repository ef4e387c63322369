#pragma once
// IClawCatalogue: what the claws ask of the claw catalogue. ClawUpgradeManager (game/upgrades,
// above the claws) implements it: the grappler applies the effect of the claw in use, and a
// claw's size or reach upgrade moves the shared cost ladder on a step.
namespace game {

class UpgradeableObject;

class IClawCatalogue {
 public:
  virtual ~IClawCatalogue() = default;
  // The claw in use, or null before the catalogue has loaded one.
  virtual UpgradeableObject* CurrentClaw() const = 0;
  // One step up the cost ladder, unless it is at its top.
  virtual void MoveCostLadder() = 0;
};

}  // namespace game
