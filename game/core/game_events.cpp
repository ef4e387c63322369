/*
 * Looks the world up on each call, so don't cache the reference.
 */
#include "game/core/game_events.h"

#include "engine/core/world.h"

namespace game {

GameEvents& GameEvents::Current() {
  return engine::World::Require().GetService<GameEvents>();
}

}  // namespace game
