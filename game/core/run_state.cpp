/*
 * Looks the run state up through the world on every call, caching nothing.
 */
#include "game/core/run_state.h"

#include "engine/core/world.h"

namespace game {

RunState& RunState::Current() {
  return engine::World::Require().GetService<RunState>();
}

}  // namespace game
