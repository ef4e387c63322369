#pragma once
// The waves' types: the level's enemy list, spawning, pools and the wave counter.
namespace engine {
class Registry;
}

namespace game {

void RegisterWaveTypes(engine::Registry& registry);

}  // namespace game
