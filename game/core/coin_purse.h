#pragma once
// ICoinPurse: what a payer sets before it raises a coin event. CoinManager (game/upgrades)
// implements it; the enemy states (game/enemies, below the upgrades) write the paying zombie's
// worth through it.
namespace game {

class ICoinPurse {
 public:
  virtual ~ICoinPurse() = default;
  // What the next coin is worth.
  virtual void SetIncreaseAmount(float worth) = 0;
};

}  // namespace game
