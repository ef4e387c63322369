#pragma once
// The game core's types: the game and level managers, the settings and the tuning.
namespace engine {
class Registry;
}

namespace game {

void RegisterCoreTypes(engine::Registry& registry);

}  // namespace game
