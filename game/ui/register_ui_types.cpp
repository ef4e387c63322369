#include "game/ui/register_ui_types.h"

#include "engine/core/registry.h"
#include "game/ui/aim_ring.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/button_manager.h"
#include "game/ui/game_type_text_changer.h"
#include "game/ui/guide_line.h"
#include "game/ui/haptic_manager.h"
#include "game/ui/music_director.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_manager.h"
#include "game/ui/unlock_controller.h"

namespace game {

void RegisterUiTypes(engine::Registry& registry) {
  registry.AddComponent<AimRing>("AimRing");
  registry.AddComponent<ArrowController>("ArrowController");
  registry.AddComponent<ButtonManager>("ButtonManager");
  registry.AddComponent<GameTypeTextChanger>("GameTypeTextChanger");
  registry.AddComponent<GuideLine>("GuideLine");
  registry.AddComponent<HapticManager>("HapticManager");
  registry.AddComponent<MusicDirector>("MusicDirector");
  registry.AddComponent<SettingsPanel>("SettingsPanel");
  registry.AddComponent<UIManager>("UIManager");
  registry.AddComponent<UnlockController>("UnlockController");
}

}  // namespace game
