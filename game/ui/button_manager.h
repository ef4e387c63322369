#pragma once
// The buttons of the UI root. For now it holds the start of play: the first tap on the start
// panel lets the level begin.
#include "engine/core/engine.h"

namespace game {

class ButtonManager : public engine::Component {
 public:
  static constexpr const char* kOnboardingTag = "Onboarding";

  // Called once per level by the HUD on the first tap while the start panel shows.
  void StartGameButtonClicked();
};

}  // namespace game
