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
  // The room a hero needs to stand where a coin lands (its radius, and the height of its middle):
  // a coin never lands inside the landmark, a building, a crate or past a wall.
  static constexpr float kStandingRadius = 0.45f;
  static constexpr float kStandingHeight = 0.9f;
  static constexpr float kFloorProbe = 0.05f;

  // Each time the coin comes into play (new, or again from the pool) it drops anew.
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void EarnMoney();
  // Where a coin dropped at `from` with the drop's random `offset` lands: the full hop where a
  // hero could stand, else a shorter one toward `from`, where the payer fell.
  static engine::Vec3 LandingPoint(const engine::Vec3& from, const engine::Vec2& offset);
  // No solid, unmoving collider takes the room a hero needs at `at`.
  static bool RoomToStand(const engine::Vec3& at);

  bool PickedUp() const { return pickedUp_; }

 private:
  // Set by the first touch of the hero: one coin pays once, however often it is touched while
  // it hops over.
  bool pickedUp_ = false;
};

}  // namespace game
