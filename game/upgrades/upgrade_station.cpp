#include "game/upgrades/upgrade_station.h"

#include "engine/physics/physics.h"

namespace game {

void UpgradeStation::OnTriggerEnter(engine::Collider& other) {
  if (other.object().layer() == kPlayerLayer) OnUpgradeStation.Raise(true);
}

void UpgradeStation::OnTriggerExit(engine::Collider& other) {
  if (other.object().layer() == kPlayerLayer) OnUpgradeStation.Raise(false);
}

}  // namespace game
