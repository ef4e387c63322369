#pragma once
// Every component and asset type of the game that content may name (content name = class name).
#include "engine/core/registry.h"

namespace game {

void RegisterGameTypes(engine::Registry& registry);

}  // namespace game
