#include "game/upgrades/register_upgrade_types.h"

#include "engine/core/registry.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/upgrades/upgradeable_object.h"

namespace game {

void RegisterUpgradeTypes(engine::Registry& registry) {
  registry.AddAsset<UpgradeableObject>("UpgradeableObject");
  registry.AddComponent<ClawUpgradeManager>("ClawUpgradeManager");
  registry.AddComponent<UpgradeStation>("UpgradeStation");
  registry.AddComponent<ClawChangeStation>("ClawChangeStation");
}

}  // namespace game
