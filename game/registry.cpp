#include "game/registry.h"

#include "game/core/register_core_types.h"
#include "game/enemies/register_enemy_types.h"
#include "game/player/register_hero_types.h"

namespace game {

// Each subsystem registers its own types; add a line per subsystem.
void RegisterGameTypes(engine::Registry& registry) {
  RegisterCoreAndWaveTypes(registry);
  RegisterEnemyLandmarkAndHudTypes(registry);
  RegisterHeroTypes(registry);
}

}  // namespace game
