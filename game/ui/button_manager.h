#pragma once
// The buttons of the UI root: the start of play (the first tap on the start panel lets the level
// begin).
// Waiting for: the restart, pause and resume buttons, and the onboarding's hints.
#include "engine/core/engine.h"

namespace game {

class ButtonManager : public engine::Component {
 public:
  static constexpr const char* kOnboardingTag = "Onboarding";

  // Called once per level by the HUD on the first tap while the start panel shows.
  void StartGameButtonClicked();
  // The first delivery to the hospital after the first grab: the grab hint has done its job.
  // The onboarding's hint panels are not built yet, so there is nothing to hide so far.
  void CloseGrabText() {}
  // A Default upgrade was bought: in the first level the upgrading hint (hint 4) goes away.
  void CloseUpgradeText();
  // A claw was chosen: in the second level the claw-change hint (hint 5) goes away.
  void CloseChangeText();
};

}  // namespace game
