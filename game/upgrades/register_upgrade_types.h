#pragma once
// The claw catalogue's types: the upgradeable claws, their manager and the stations.
namespace engine {
class Registry;
}

namespace game {

void RegisterUpgradeTypes(engine::Registry& registry);

}  // namespace game
