/*
 * Hands the HUD's component classes to the engine's registry, each under a text name, in one
 * function that the caller runs with the registry to fill. AddComponent takes the class as a
 * template argument, which is why the header of every registered component is included here.
 */
#include "game/ui/register_ui_types.h"

#include "engine/core/registry.h"
#include "game/ui/aim_ring.h"
#include "game/ui/ally_mark.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/ball_arcs.h"
#include "game/ui/button_manager.h"
#include "game/ui/camera_shake.h"
#include "game/ui/catch_feedback.h"
#include "game/ui/coins_needed_line.h"
#include "game/ui/door_guide.h"
#include "game/ui/end_screen.h"
#include "game/ui/game_type_text_changer.h"
#include "game/ui/guide_line.h"
#include "game/ui/hidden_at_level_end.h"
#include "game/ui/hint_placement.h"
#include "game/ui/landmark_feedback.h"
#include "game/ui/music_director.h"
#include "game/ui/next_level_button.h"
#include "game/ui/settings_panel.h"
#include "game/ui/threat_arrows.h"
#include "game/ui/ui_manager.h"
#include "game/ui/unlock_controller.h"
#include "game/ui/upgrade_details.h"
#include "game/ui/wave_banner.h"

namespace game {

// Each class is registered once, under a string equal to its class name. The string is written out
// separately from the type, so renaming a class leaves the registered name as it was until the
// string is changed too, and anything that looks the component up by name depends on that string.
// A new HUD component needs both its include above and a line here.
void RegisterUiTypes(engine::Registry& registry) {
  registry.AddComponent<AimRing>("AimRing");
  registry.AddComponent<AllyMark>("AllyMark");
  registry.AddComponent<ArrowController>("ArrowController");
  registry.AddComponent<BallArcs>("BallArcs");
  registry.AddComponent<ButtonManager>("ButtonManager");
  registry.AddComponent<CameraShake>("CameraShake");
  registry.AddComponent<CatchFeedback>("CatchFeedback");
  registry.AddComponent<CoinsNeededLine>("CoinsNeededLine");
  registry.AddComponent<DoorGuide>("DoorGuide");
  registry.AddComponent<EndScreen>("EndScreen");
  registry.AddComponent<GameTypeTextChanger>("GameTypeTextChanger");
  registry.AddComponent<GuideLine>("GuideLine");
  registry.AddComponent<HiddenAtLevelEnd>("HiddenAtLevelEnd");
  registry.AddComponent<LandmarkFeedback>("LandmarkFeedback");
  registry.AddComponent<MusicDirector>("MusicDirector");
  registry.AddComponent<NextLevelButton>("NextLevelButton");
  registry.AddComponent<SettingsPanel>("SettingsPanel");
  registry.AddComponent<ThreatArrows>("ThreatArrows");
  registry.AddComponent<HintPlacement>("HintPlacement");
  registry.AddComponent<UIManager>("UIManager");
  registry.AddComponent<UnlockController>("UnlockController");
  registry.AddComponent<UpgradeDetails>("UpgradeDetails");
  registry.AddComponent<WaveBanner>("WaveBanner");
}

}  // namespace game
