/*
 * Marks its object to outlive level loads as soon as it is created.
 */
#include "game/core/dont_destroy.h"

#include "engine/core/world.h"

namespace game {

void DontDestroy::OnCreate() {
  engine::KeepAcrossLoads(object());
}

}  // namespace game
