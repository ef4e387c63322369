#include "game/waves/wave_transition.h"

#include "engine/motion/tween.h"
#include "game/core/event_manager.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/waves/spawn_manager.h"

namespace game {

void WaveTransition::OnEnable() {
  GameEvents::Current().OnWaveCleared.Subscribe(this, &WaveTransition::HandleWaveClear);
}

void WaveTransition::OnDisable() {
  GameEvents::Current().OnWaveCleared.Unsubscribe(this, &WaveTransition::HandleWaveClear);
  transitioning = false;
}

void WaveTransition::HandleWaveClear() {
  if (transitioning) return;
  transitioning = true;
  StartRoutine(TransitionToNextWave());
}

engine::Routine WaveTransition::TransitionToNextWave() {
  // After the landmark has fallen the banner would print across the lose panel's title: the
  // waves play on unseen.
  bool shown = GameManager::GameState() != GameState::fail;
  if (shown) engine::Tween::Scale(transform(), engine::Vec3(1, 1, 1), openTime).SetEase(openEase);
  co_await engine::Wait::Seconds(appearTime + openTime);
  if (shown) engine::Tween::Scale(transform(), engine::Vec3(0, 0, 0), closeTime).SetEase(closeEase);
  co_await engine::Wait::Seconds(closeTime);
  transitioning = false;
  SpawnManager* spawner = SpawnManager::Instance();
  if (!spawner) co_return;
  if (spawner->CheckWavesCompleted()) {
    // The waves play on after the landmark falls; their end does not turn the loss into a win.
    if (GameManager::GameState() == GameState::fail) co_return;
    GameManager::SetGameState(GameState::win);
    EventManager::Invoke_OnChangeWinPanelCondition(true);
  } else {
    spawner->CountAndSpawnNextWave();
  }
}

void WaveTransition::Describe(engine::Fields& f) {
  f("appearTime", appearTime);
  f("openTime", openTime);
  f("closeTime", closeTime);
  f("openEase", openEase);
  f("closeEase", closeEase);
}

void WaveTransition::Validate(engine::FieldProblems& problems) const {
  if (appearTime < 0) problems.push_back({"appearTime", "a duration cannot be negative"});
  if (openTime < 0) problems.push_back({"openTime", "a duration cannot be negative"});
  if (closeTime < 0) problems.push_back({"closeTime", "a duration cannot be negative"});
}

}  // namespace game
