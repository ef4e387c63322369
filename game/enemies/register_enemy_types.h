#pragma once
// The enemy, landmark and HUD types that content may name.
namespace engine {
class Registry;
}

namespace game {

void RegisterEnemyLandmarkAndHudTypes(engine::Registry& registry);

}  // namespace game
