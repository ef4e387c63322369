#include "game/registry.h"

#include "game/core/register_core_types.h"
#include "game/enemies/register_enemy_types.h"
#include "game/grappler/register_grappler_types.h"
#include "game/landmark/register_landmark_types.h"
#include "game/library/register_library_types.h"
#include "game/player/register_player_types.h"
#include "game/ui/register_ui_types.h"
#include "game/upgrades/register_upgrade_types.h"
#include "game/waves/register_wave_types.h"

namespace game {

// Each game folder registers only its own types; add a line per folder. The calls are qualified so
// that an engine function of the same name is never picked by argument lookup.
void RegisterGameTypes(engine::Registry& registry) {
  game::RegisterCoreTypes(registry);
  game::RegisterWaveTypes(registry);
  game::RegisterUiTypes(registry);
  game::RegisterEnemyTypes(registry);
  game::RegisterLandmarkTypes(registry);
  game::RegisterPlayerTypes(registry);
  game::RegisterGrapplerTypes(registry);
  game::RegisterUpgradeTypes(registry);
  game::RegisterLibraryTypes(registry);
}

}  // namespace game
