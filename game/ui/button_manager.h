#pragma once
// The buttons of the UI root: the start of play (the first tap on the start panel lets the level
// begin), and the pause panel with its resume and restart buttons.
// Waiting for: the restart button and the onboarding's hints.
#include "engine/core/engine.h"

namespace game {

class ButtonManager : public engine::Component {
 public:
  static constexpr const char* kOnboardingTag = "Onboarding";

  engine::Ref<engine::SceneObject> PausePanel;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OperationList& ops);

  // Called once per level by the HUD on the first tap while the start panel shows.
  void StartGameButtonClicked();
  // The first delivery to the hospital after the first grab: the grab hint has done its job.
  // The onboarding's hint panels are not built yet, so there is nothing to hide so far.
  void CloseGrabText() {}
  // A Default upgrade was bought: in the first level the upgrading hint (hint 4) goes away.
  void CloseUpgradeText();
  // A claw was chosen: in the second level the claw-change hint (hint 5) goes away.
  void CloseChangeText();
  // The pause panel's restart button: the level again from its first wave, nothing stored.
  void InGameRestartButtonClicked();
  void PressPauseButton();
  void PressResumeButton();
  // A controller's Start button: pauses, or resumes when the pause panel shows.
  void TogglePause();
  bool Paused() const;
};

}  // namespace game
