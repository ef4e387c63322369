#pragma once
// The reusable event and pool library's types, and the components that use its events.
namespace engine {
class Registry;
}

namespace game {

void RegisterLibraryTypes(engine::Registry& registry);

}  // namespace game
