#pragma once
// The landmark's types: the base the zombies attack, its health bar and the hospital.
namespace engine {
class Registry;
}

namespace game {

void RegisterLandmarkTypes(engine::Registry& registry);

}  // namespace game
