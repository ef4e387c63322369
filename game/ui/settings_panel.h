#pragma once
// The settings panel, opened from the pause panel: sound on/off and its volume over all, the
// music's and the effects' own volumes, vibration,
// shadows, the frame-time overlay, and resetting the progress behind a confirmation. Each
// change is kept in the player's settings file at once (engine/save/user_settings.h); the app
// applies it to the sound, the renderer and the overlay.
#include "engine/core/engine.h"
#include "engine/save/user_settings.h"
#include "engine/ui/ui_text.h"

namespace game {

class SettingsPanel : public engine::Component {
 public:
  engine::Ref<engine::UIText> soundText;
  engine::Ref<engine::UIText> volumeText;
  engine::Ref<engine::UIText> musicText;
  engine::Ref<engine::UIText> effectsText;
  engine::Ref<engine::UIText> vibrationText;
  engine::Ref<engine::UIText> shadowsText;
  engine::Ref<engine::UIText> reduceMotionText;
  // "Reset all progress?" with its yes and no buttons.
  engine::Ref<engine::SceneObject> confirmPanel;
  int volumeStep = 10;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  static void Operations(engine::OperationList& ops);
  void OnEnable() override;

  void ToggleSound();
  void VolumeUp();
  void VolumeDown();
  void MusicUp();
  void MusicDown();
  void EffectsUp();
  void EffectsDown();
  void ToggleVibration();
  void ToggleShadows();
  // No shakes, flashes or rising numbers (game/ui/reduce_motion.h).
  void ToggleReduceMotion();
  void AskResetProgress();
  void CancelResetProgress();
  // Forgets every saved value (level, coins, claw upgrades) and starts level 1 afresh.
  void ConfirmResetProgress();

 private:
  void Refresh();
  // Moves one of the volumes by `step`, within 0..100.
  void StepVolume(int engine::UserSettings::*volume, int step);
};

}  // namespace game
