#include "game/upgrades/claw_change_station.h"

#include "engine/physics/physics.h"

namespace game {

void ClawChangeStation::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() == kPlayerLayer) OnClawChangeStation.Raise(true);
}

void ClawChangeStation::OnTriggerExit(engine::Collider& other) {
  if (other.object().layer() == kPlayerLayer) OnClawChangeStation.Raise(false);
}

}  // namespace game
