#pragma once
// What a player or a tester checks at the end of a run, as JSON: the level and its state, the
// waves, the landmark, the coins, the claws, the zombies by state, the allies, the world coins,
// the hospital's patients and the save file's values. Two runs that end the same give the same
// text, so a hash of it (StateHash) tells whether a replay played the run again.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class World;
}

namespace app {

nlohmann::json StateSnapshot(engine::World& world);
// The hash of the snapshot's text.
std::string StateHash(engine::World& world);
// Writes `text` to `path`: empty, or an error line naming the path and why.
std::string WriteTextFile(const std::string& path, const std::string& text);

}  // namespace app
