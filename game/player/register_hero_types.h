#pragma once
#include "engine/core/registry.h"

namespace game {

// The hero, its cameras, the claw and the claw catalogue pieces they call.
void RegisterHeroTypes(engine::Registry& registry);

}  // namespace game
