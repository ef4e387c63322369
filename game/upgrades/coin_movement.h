#pragma once
// A world coin: it drops in with a hop, spins where it lands until the hero walks into it, then
// hops onto the hero and pays as a screen coin.
#include "engine/core/engine.h"
#include "game/core/layers.h"

namespace game {

class CoinMovement : public engine::Component {
 public:
  static constexpr float kDropHeight = 2.5f;
  static constexpr float kDropSpread = 3;
  static constexpr float kDropPeak = 3;
  static constexpr float kPickUpPeak = 1;
  static constexpr float kHopSeconds = 0.5f;
  static constexpr float kHalfTurnSeconds = 0.5f;

  // Each time the coin comes into play (new, or again from the pool) it drops anew.
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void EarnMoney();

  bool PickedUp() const { return pickedUp_; }

 private:
  // Set by the first touch of the hero: one coin pays once, however often it is touched while
  // it hops over.
  bool pickedUp_ = false;
};

}  // namespace game
