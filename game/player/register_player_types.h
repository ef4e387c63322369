#pragma once
// The hero's types: its controller, movement and cameras.
namespace engine {
class Registry;
}

namespace game {

void RegisterPlayerTypes(engine::Registry& registry);

}  // namespace game
