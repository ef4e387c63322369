#pragma once
// The HUD's types: the screens, the buttons, the unlock panel and haptics.
namespace engine {
class Registry;
}

namespace game {

void RegisterUiTypes(engine::Registry& registry);

}  // namespace game
