#pragma once
// The zombie's types: its controller, state machine, settings and effects.
namespace engine {
class Registry;
}

namespace game {

void RegisterEnemyTypes(engine::Registry& registry);

}  // namespace game
