/*
 * Adds the claw, station and coin components to the engine's registry, each under a text name.
 */
#include "game/upgrades/register_upgrade_types.h"

#include "engine/core/registry.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/upgrades/generate_ui_money.h"
#include "game/upgrades/generate_world_money.h"
#include "game/upgrades/money_ui_feedback.h"
#include "game/upgrades/upgrade_station.h"

namespace game {

// The names are plain strings, not derived from the classes: renaming a class leaves its
// registered name as it was, and a new component needs its own line here.
void RegisterUpgradeTypes(engine::Registry& registry) {
  registry.AddComponent<ClawUpgradeManager>("ClawUpgradeManager");
  registry.AddComponent<UpgradeStation>("UpgradeStation");
  registry.AddComponent<ClawChangeStation>("ClawChangeStation");

  registry.AddComponent<CoinManager>("CoinManager");
  registry.AddComponent<GenerateUIMoney>("GenerateUIMoney");
  registry.AddComponent<MoneyUIFeedback>("MoneyUIFeedback");
  registry.AddComponent<GenerateWorldMoney>("GenerateWorldMoney");
  registry.AddComponent<CoinMovement>("CoinMovement");
}

}  // namespace game
