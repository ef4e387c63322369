#pragma once
// The content names of the game core's and the waves' component and asset types.
#include "engine/core/registry.h"

namespace game {

void RegisterCoreAndWaveTypes(engine::Registry& registry);

}  // namespace game
