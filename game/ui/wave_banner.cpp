/*
 * Shows the number of the wave just cleared on a text that is otherwise switched off. The
 * wave-cleared event, heard only while the component is enabled, fills the text and sets age_ to
 * 0. The late frame update then ages, scales and fades it until its time is up or the level ends.
 * A negative age_ means no banner is running.
 */
#include "game/ui/wave_banner.h"

#include <algorithm>
#include <string>

#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/ui/reduce_motion.h"
#include "game/waves/spawn_manager.h"

namespace game {

void WaveBanner::Describe(engine::Fields& f) {
  f("text", text);
  f("seconds", seconds);
  f("popSeconds", popSeconds);
}

void WaveBanner::Validate(engine::FieldProblems& problems) const {
  if (seconds <= 0) problems.push_back({"seconds", "must be above 0"});
  if (popSeconds < 0 || popSeconds > seconds)
    problems.push_back({"popSeconds", "must be within 0..seconds"});
}

void WaveBanner::OnCreate() {
  if (engine::UIText* t = text.Get()) t->object().SetActive(false);
}

void WaveBanner::OnEnable() {
  GameEvents::Current().OnWaveCleared.Subscribe(this, &WaveBanner::WaveCleared);
}

void WaveBanner::OnDisable() {
  GameEvents::Current().OnWaveCleared.Unsubscribe(this, &WaveBanner::WaveCleared);
}

bool WaveBanner::Shown() const {
  const engine::UIText* t = text.Get();
  return t && t->object().ActiveSelf();
}

void WaveBanner::WaveCleared() {
  SpawnManager* spawner = SpawnManager::Instance();
  engine::UIText* t = text.Get();
  if (!spawner || !t) return;
  int cleared = spawner->currentWaveIndex;
  // With 3 waves, 1 and 2 are announced; 3 reaches the count and is left out.
  if (cleared <= 0 || cleared >= spawner->GetLevelWaveCount()) return;
  // The wave display under it says "Wave cleared!": the banner adds which wave it was.
  t->SetText("WAVE " + std::to_string(cleared));
  t->object().SetActive(true);
  age_ = 0;
}

void WaveBanner::OnLateFrameUpdate() {
  if (age_ < 0) return;
  engine::UIText* t = text.Get();
  GameState state = GameManager::GameState();
  age_ += engine::Time::UnscaledFrameTime();
  if (!t || age_ >= seconds || state == GameState::win || state == GameState::fail) {
    age_ = -1;
    if (t) t->object().SetActive(false);
    return;
  }
  float scale = 1;
  // The scale runs from 0.6 through 0.6 + 0.2 + 0.25 = 1.05 at half time to 1, so it meets the
  // resting size without a jump.
  if (!ReduceMotion() && popSeconds > 0 && age_ < popSeconds) {
    float x = age_ / popSeconds;
    // Up past its size and back, as a banner lands.
    scale = 0.6f + 0.4f * x + 0.25f * std::sin(x * 3.14159265f);
  }
  t->transform().SetLocalScale(engine::Vec3(scale, scale, 1));
  // Opaque until the last quarter second: of 1.4 s, age 1.3 gives 0.1 / 0.25 = 0.4.
  t->color.a = std::min(1.f, (seconds - age_) / 0.25f);
}

}  // namespace game
