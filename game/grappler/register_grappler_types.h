#pragma once
// The claw's types: the grappler, its claw, detector, cooldown and the grab registry.
namespace engine {
class Registry;
}

namespace game {

void RegisterGrapplerTypes(engine::Registry& registry);

}  // namespace game
