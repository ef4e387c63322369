#pragma once
// The claw's types: the grappler, its claw, cooldown, the zones and the grab registry.
namespace engine {
class Registry;
}

namespace game {

void RegisterGrapplerTypes(engine::Registry& registry);

}  // namespace game
