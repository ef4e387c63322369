#pragma once
// The buttons of the UI root (start, next level, restart, the pause panel's) and the onboarding
// of the first two levels: hint panels shown and hidden on game events, with the guide line
// toward the hospital or a station. The hints are the children of the "Onboarding" object's
// child 0, by place (see the table in content/README.md); outside the first two level scenes
// every onboarding operation does nothing.
#include <cstddef>

#include "engine/core/engine.h"
#include "game/core/game_state.h"

namespace game {

class ArrowController;
class UIManager;

class ButtonManager : public engine::Component {
 public:
  static constexpr const char* kOnboardingTag = "Onboarding";
  // The hints by place under the onboarding's child 0.
  static constexpr size_t kMoveHint = 0, kGrabHint = 1, kHospitalHint = 2, kLandmarkHint = 3,
                          kUpgradeHint = 4, kChangeHint = 5, kHintCount = 6;

  // The HUD on the same object, told when play begins.
  engine::Ref<UIManager> hud;
  engine::Ref<ArrowController> arrowController;
  engine::Ref<engine::SceneObject> OnboadingParent;
  bool isOpened = false;
  engine::Ref<engine::SceneObject> PausePanel;
  bool isUpgrading = false;
  int landMarkCounter = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OperationList& ops);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnFrameUpdate() override;

  // Called once per level by the HUD on the first tap while the start panel shows.
  void StartGameButtonClicked();
  // The win panel's button: coins and claw levels stored, then the next level.
  void NextButtonClicked();
  // The lose panel's button: coins and claw levels stored, then this level again.
  void RestartButtonClicked();
  // The pause panel's restart button: the level again from its first wave, nothing stored.
  void InGameRestartButtonClicked();
  void PressPauseButton();
  void PressResumeButton();
  // A controller's Start button: pauses, or resumes when the pause panel shows.
  void TogglePause();
  bool Paused() const;

  // Onboarding, called by the claw, the hospital, the stations and the spawner.
  // The grab hint shows at the first grab and goes at the first delivery (GameEvents).
  void ShowGrabHint(bool shown);
  void OpenGrabText();
  void CloseGrabText();
  void OpenUpgradeText();
  void CloseUpgradeText();
  void OpenChangeText();
  void CloseChangeText();
  void FirstWaveCleared();
  void SecondLevelLoaded();
  // A won or lost level closes every hint and the guide line: the end panels say what is next.
  void EndOnboarding(GameState state);

  engine::Routine RemoveSlideText();
  engine::Routine RemoveGrabText();
  engine::Routine CloseProtectLandmarkText();

  // The hint at `index`, or null when the content has none there.
  engine::SceneObject* Hint(size_t index) const;
  bool HintShown(size_t index) const;

 private:
  void SetHint(size_t index, bool shown);
  static void SaveProgress();
  // The win panel opened: the level's coins, claws and the next level are stored at once, so
  // a phone closed on the win panel keeps the win.
  void StoreWin(bool winPanelShown);

  // The level was won or lost: no hint and no guide line comes up again (a routine that waits
  // to show one may still be running).
  bool onboardingOver_ = false;
  // The finger of the tap that started the level is still down: the move hint that tap brought
  // up waits for the next touch.
  bool startTouchHeld_ = false;
  // A next or restart press already asked for a load: the level goes away at the end of this
  // frame, and a second press must neither store nor load again (two loads skip a level).
  bool loadRequested_ = false;
  // The time scale the pause found (an open upgrade panel runs the game at 0.01).
  float scaleBeforePause_ = 1;
};

}  // namespace game
