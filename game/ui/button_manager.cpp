#include "game/ui/button_manager.h"

#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/levels.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/ui/ui_manager.h"
#include "game/waves/spawn_manager.h"

namespace game {

namespace {

// Hints by place under the onboarding's child 0, counted from 0.
constexpr size_t kUpgradeHint = 3, kChangeHint = 4;

void HideHint(size_t index) {
  engine::SceneObject* onboarding = engine::Scene::FindWithTag(ButtonManager::kOnboardingTag);
  if (!onboarding || onboarding->transform().ChildCount() == 0) return;
  engine::Transform& hints = onboarding->transform().Child(0);
  if (index < hints.ChildCount()) hints.Child(index).object().SetActive(false);
}

void ShowFirstHint() {
  engine::SceneObject* onboarding = engine::Scene::FindWithTag(ButtonManager::kOnboardingTag);
  if (!onboarding || onboarding->transform().ChildCount() == 0) return;
  engine::Transform& hints = onboarding->transform().Child(0);
  if (hints.ChildCount() == 0) return;
  hints.Child(0).object().SetActive(true);
}

}  // namespace

void ButtonManager::StartGameButtonClicked() {
  if (UIManager* hud = Get<UIManager>()) hud->StartedGame = true;
  // Written even when it already reads `started` (a restart from the pause panel): the hero and
  // the claw take their cue from the change event.
  GameManager::SetGameState(GameState::started);
  EventManager::Invoke_OnChangeStartPanelCondition(false);
  if (engine::Scenes::ActiveIndex() == kFirstLevelScene) ShowFirstHint();
  // The claw in use starts cooling down, so the release of this very tap throws nothing.
  if (auto* coolDown = engine::Scene::FindFirst<GrapplerCoolDownHandler>()) {
    coolDown->StartCoolDownProcess();
  }
}

void ButtonManager::CloseUpgradeText() {
  if (engine::Scenes::ActiveIndex() == kFirstLevelScene) HideHint(kUpgradeHint);
}

void ButtonManager::CloseChangeText() {
  if (engine::Scenes::ActiveIndex() == kClawChangeLevelScene) HideHint(kChangeHint);
}

void ButtonManager::Describe(engine::Fields& f) {
  f("PausePanel", PausePanel);
}

void ButtonManager::Operations(engine::OperationList& ops) {
  ops.Add("InGameRestartButtonClicked", &ButtonManager::InGameRestartButtonClicked);
  ops.Add("PressPauseButton", &ButtonManager::PressPauseButton);
  ops.Add("PressResumeButton", &ButtonManager::PressResumeButton);
}

void ButtonManager::InGameRestartButtonClicked() {
  if (engine::SceneObject* panel = PausePanel.Get()) panel->SetActive(false);
  if (SpawnManager* spawn = SpawnManager::Instance()) spawn->currentWaveIndex = 0;
  engine::Time::SetScale(1);
  if (LevelManager* levels = LevelManager::Instance()) levels->LoadCurrentLevel();
}

void ButtonManager::PressPauseButton() {
  if (engine::SceneObject* panel = PausePanel.Get()) panel->SetActive(true);
  engine::Time::SetScale(0);
}

void ButtonManager::PressResumeButton() {
  if (engine::SceneObject* panel = PausePanel.Get()) panel->SetActive(false);
  engine::Time::SetScale(1);
}

bool ButtonManager::Paused() const {
  const engine::SceneObject* panel = PausePanel.Get();
  return panel && panel->ActiveSelf();
}

void ButtonManager::TogglePause() {
  if (Paused())
    PressResumeButton();
  else
    PressPauseButton();
}

}  // namespace game
