#pragma once
// A pickup that remembers its target when the hero touches it and applies itself on
// ApplyUpgrade (a BoostPickup on the same object calls it when the hero walks in).
#include "game/player/i_trigger_player.h"

namespace game {

class IBoost : public ITriggerPlayer {
 public:
  virtual float BoostAmount() const = 0;
  // Seconds, where the boost lasts; 0 for one that acts at once.
  virtual float BoostDuration() const = 0;
  // Does nothing until the hero has touched the boost.
  virtual void ApplyUpgrade() = 0;
  // Whether applying it now would give anything: a pickup that cannot stays where it is.
  virtual bool CanGiveSomething() const { return true; }
};

}  // namespace game
