#include "game/ui/button_manager.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/levels.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/end_screen.h"
#include "game/ui/ui_manager.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/spawn_manager.h"

namespace game {

namespace {

bool InScene(int index) {
  return engine::Scenes::ActiveIndex() == index;
}

}  // namespace

void ButtonManager::Describe(engine::Fields& f) {
  f("PausePanel", PausePanel);
}

void ButtonManager::Operations(engine::OperationList& ops) {
  ops.Add("NextButtonClicked", &ButtonManager::NextButtonClicked);
  ops.Add("RestartButtonClicked", &ButtonManager::RestartButtonClicked);
  ops.Add("InGameRestartButtonClicked", &ButtonManager::InGameRestartButtonClicked);
  ops.Add("PressPauseButton", &ButtonManager::PressPauseButton);
  ops.Add("PressResumeButton", &ButtonManager::PressResumeButton);
}

void ButtonManager::OnCreate() {
  arrowController = engine::Scene::FindFirst<ArrowController>();
  hud = Get<UIManager>();
  OnboadingParent = engine::Scene::FindWithTag(kOnboardingTag);
}

void ButtonManager::OnEnable() {
  GameEvents& events = GameEvents::Current();
  events.OnWaveCleared.Subscribe(this, &ButtonManager::FirstWaveCleared);
  events.OnChangeWinPanelCondition.Subscribe(this, &ButtonManager::StoreWin);
  events.OnGameStateChange.Subscribe(this, &ButtonManager::EndOnboarding);
  events.OnGrabHint.Subscribe(this, &ButtonManager::ShowGrabHint);
  events.OnCloseUpgradeHint.Subscribe(this, &ButtonManager::CloseUpgradeText);
  events.OnCloseChangeHint.Subscribe(this, &ButtonManager::CloseChangeText);
}

void ButtonManager::OnDisable() {
  GameEvents& events = GameEvents::Current();
  events.OnWaveCleared.Unsubscribe(this, &ButtonManager::FirstWaveCleared);
  events.OnChangeWinPanelCondition.Unsubscribe(this, &ButtonManager::StoreWin);
  events.OnGameStateChange.Unsubscribe(this, &ButtonManager::EndOnboarding);
  events.OnGrabHint.Unsubscribe(this, &ButtonManager::ShowGrabHint);
  events.OnCloseUpgradeHint.Unsubscribe(this, &ButtonManager::CloseUpgradeText);
  events.OnCloseChangeHint.Unsubscribe(this, &ButtonManager::CloseChangeText);
}

void ButtonManager::ShowGrabHint(bool shown) {
  if (shown) {
    OpenGrabText();
  } else {
    CloseGrabText();
  }
}

void ButtonManager::OnStart() {
  // The hero may come after the UI root in the scene file, and is not active at its creation.
  if (!arrowController) arrowController = engine::Scene::FindFirst<ArrowController>();
  if (ArrowController* arrow = arrowController.Get()) arrow->CloseArrow();
  if (InScene(kClawChangeLevelScene)) {
    OpenChangeText();
    SecondLevelLoaded();
  }
}

void ButtonManager::OnFrameUpdate() {
  if (isOpened || !InScene(kFirstLevelScene) || !HintShown(kMoveHint)) return;
  if (!engine::Pointer::Held()) {
    startTouchHeld_ = false;
    return;
  }
  if (startTouchHeld_) return;
  isOpened = true;
  StartRoutine(RemoveSlideText());
}

engine::SceneObject* ButtonManager::Hint(size_t index) const {
  engine::SceneObject* parent = OnboadingParent.Get();
  // Found at creation; a scene built in code may add its hints later.
  if (!parent) parent = engine::Scene::FindWithTag(kOnboardingTag);
  if (!parent || parent->transform().ChildCount() == 0) return nullptr;
  engine::Transform& hints = parent->transform().Child(0);
  return index < hints.ChildCount() ? &hints.Child(index).object() : nullptr;
}

bool ButtonManager::HintShown(size_t index) const {
  engine::SceneObject* hint = Hint(index);
  return hint && hint->ActiveInHierarchy();
}

void ButtonManager::SetHint(size_t index, bool shown) {
  if (shown && onboardingOver_) return;
  if (engine::SceneObject* hint = Hint(index)) hint->SetActive(shown);
}

void ButtonManager::EndOnboarding(GameState state) {
  if (state != GameState::win && state != GameState::fail) return;
  onboardingOver_ = true;
  for (size_t i = 0; i < kHintCount; ++i) SetHint(i, false);
  if (ArrowController* arrow = arrowController.Get()) arrow->CloseArrow();
}

// ---- buttons ----

void ButtonManager::StartGameButtonClicked() {
  if (UIManager* ui = hud.Get()) ui->StartedGame = true;
  // Written even when it already reads `started` (a restart from the pause panel): the hero and
  // the claw take their cue from the change event.
  GameManager::SetGameState(GameState::started);
  EventManager::Invoke_OnChangeStartPanelCondition(false);
  if (InScene(kFirstLevelScene)) {
    SetHint(kMoveHint, true);
    // The start panel goes on the press, and a tap stays on the glass a few frames: without
    // this the hint would take that very tap for the first drag and leave before it is read.
    startTouchHeld_ = engine::Pointer::Held();
  }
  // The claw in use starts cooling down, so the release of this very tap throws nothing.
  if (auto* coolDown = engine::Scene::FindFirst<GrapplerCoolDownHandler>()) {
    coolDown->StartCoolDownProcess();
  }
}

void ButtonManager::SaveProgress() {
  if (CoinManager* coins = CoinManager::Instance()) coins->SaveGold();
  if (ClawUpgradeManager* claws = ClawUpgradeManager::Instance()) claws->SaveUpgradeValues();
}

void ButtonManager::StoreWin(bool winPanelShown) {
  if (!winPanelShown) return;
  engine::SaveStore::Batch oneCommit(engine::SaveStore::Current());
  SaveProgress();
  if (LevelManager* levels = LevelManager::Instance()) levels->StoreNextLevel();
  // The stars the win earned are part of the same commit.
  if (EndScreen* end = object().Get<EndScreen>()) end->StoreStars();
}

void ButtonManager::NextButtonClicked() {
  if (loadRequested_) return;
  loadRequested_ = true;
  // The win stored all of this when the panel opened; only a commit that failed then is tried
  // again here.
  engine::SaveStore::Batch oneCommit(engine::SaveStore::Current());
  SaveProgress();
  if (LevelManager* levels = LevelManager::Instance()) levels->LoadNextLevel();
  EventManager::Invoke_OnChangeWinPanelCondition(false);
}

void ButtonManager::RestartButtonClicked() {
  if (loadRequested_) return;
  loadRequested_ = true;
  {
    engine::SaveStore::Batch oneCommit(engine::SaveStore::Current());
    SaveProgress();
  }
  if (LevelManager* levels = LevelManager::Instance()) levels->LoadCurrentLevel();
  // The spawner goes with the level; below 0 it would name a wave before the first while its
  // frame lasts.
  if (SpawnManager* spawn = SpawnManager::Instance())
    spawn->currentWaveIndex = std::max(0, spawn->currentWaveIndex - 1);
  EventManager::Invoke_OnChangeLosePanelCondition(false);
}

void ButtonManager::InGameRestartButtonClicked() {
  if (engine::SceneObject* panel = PausePanel.Get()) panel->SetActive(false);
  if (SpawnManager* spawn = SpawnManager::Instance()) spawn->currentWaveIndex = 0;
  engine::Time::SetScale(1);
  if (loadRequested_) return;
  loadRequested_ = true;
  if (LevelManager* levels = LevelManager::Instance()) levels->LoadCurrentLevel();
}

void ButtonManager::PressPauseButton() {
  // A second press while paused must not forget the time scale the first one found.
  if (!Paused()) scaleBeforePause_ = engine::Time::Scale();
  if (engine::SceneObject* panel = PausePanel.Get()) panel->SetActive(true);
  engine::Time::SetScale(0);
}

void ButtonManager::PressResumeButton() {
  if (engine::SceneObject* panel = PausePanel.Get()) panel->SetActive(false);
  // A station panel that was open when the pause came (0.01 for upgrades, 0 for the claw
  // change) is still open unless something set the time scale during the pause: resuming gives
  // it back its own time, so the zombies do not walk on behind it. Otherwise full speed.
  bool untouched = engine::Time::Scale() == 0;
  engine::Time::SetScale(untouched ? scaleBeforePause_ : 1);
  scaleBeforePause_ = 1;
}

bool ButtonManager::Paused() const {
  const engine::SceneObject* panel = PausePanel.Get();
  return panel && panel->ActiveSelf();
}

void ButtonManager::TogglePause() {
  if (Paused()) {
    PressResumeButton();
    return;
  }
  // A won or lost level has nothing left to hold, and its end panel stays on top.
  const EndScreen* end = engine::Scene::FindFirst<EndScreen>();
  if (end && end->ShowsAnEndPanel()) return;
  PressPauseButton();
}

// ---- onboarding ----

engine::Routine ButtonManager::RemoveSlideText() {
  co_await engine::Wait::Seconds(1);
  SetHint(kMoveHint, false);
  co_await engine::Wait::Seconds(2);
  if (InScene(kFirstLevelScene)) SetHint(kGrabHint, true);
}

void ButtonManager::OpenGrabText() {
  if (InScene(kFirstLevelScene)) StartRoutine(RemoveGrabText());
}

engine::Routine ButtonManager::RemoveGrabText() {
  co_await engine::Wait::Seconds(0.25f);
  if (isUpgrading) co_return;
  SetHint(kGrabHint, false);
  co_await engine::Wait::Seconds(0.2f);
  if (onboardingOver_) co_return;
  if (ArrowController* arrow = arrowController.Get()) arrow->LookAtHospital();
  SetHint(kHospitalHint, true);
}

void ButtonManager::CloseGrabText() {
  if (!InScene(kFirstLevelScene)) return;
  if (ArrowController* arrow = arrowController.Get()) arrow->CloseArrow();
  SetHint(kHospitalHint, false);
  if (landMarkCounter == 0 && !isUpgrading) {
    SetHint(kLandmarkHint, true);
    StartRoutine(CloseProtectLandmarkText());
  }
  ++landMarkCounter;
}

engine::Routine ButtonManager::CloseProtectLandmarkText() {
  co_await engine::Wait::Seconds(8);
  SetHint(kLandmarkHint, false);
}

void ButtonManager::FirstWaveCleared() {
  if (!InScene(kFirstLevelScene)) return;
  SpawnManager* spawn = SpawnManager::Instance();
  if (!spawn || spawn->currentWaveIndex != 2) return;
  OpenUpgradeText();
  // The next wave waits for the upgrade panel, which only a paid price opens. A player who
  // cannot pay it (coins spent on an earlier upgrade) would wait for ever in a cleared arena
  // with nothing left to earn from: the wave is held only when the price is within reach.
  UpgradeStation* station = engine::Scene::FindFirst<UpgradeStation>();
  CoinManager* coins = CoinManager::Instance();
  if (station && coins && coins->mainCurrentCoin >= station->currentUpgradeCount)
    spawn->isUpgraded = false;
}

void ButtonManager::OpenUpgradeText() {
  if (!InScene(kFirstLevelScene) || onboardingOver_) return;
  isUpgrading = true;
  if (ArrowController* arrow = arrowController.Get()) arrow->LookAtUpgrade();
  SetHint(kUpgradeHint, true);
  SetHint(kGrabHint, false);
  SetHint(kHospitalHint, false);
}

void ButtonManager::CloseUpgradeText() {
  if (!InScene(kFirstLevelScene)) return;
  if (ArrowController* arrow = arrowController.Get()) arrow->CloseArrow();
  SetHint(kUpgradeHint, false);
}

void ButtonManager::OpenChangeText() {
  if (!InScene(kClawChangeLevelScene) || onboardingOver_) return;
  if (ArrowController* arrow = arrowController.Get()) arrow->LookAtClawChange();
  SetHint(kChangeHint, true);
}

void ButtonManager::CloseChangeText() {
  if (!InScene(kClawChangeLevelScene)) return;
  SetHint(kChangeHint, false);
  if (ArrowController* arrow = arrowController.Get()) arrow->CloseArrow();
}

void ButtonManager::SecondLevelLoaded() {
  if (!InScene(kClawChangeLevelScene)) return;
  SpawnManager* spawn = SpawnManager::Instance();
  if (spawn && spawn->currentWaveIndex == 1) spawn->isUpgraded = false;
}

}  // namespace game
