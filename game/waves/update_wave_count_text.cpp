#include "game/waves/update_wave_count_text.h"

#include <cmath>

#include "engine/motion/tween.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/waves/spawn_manager.h"

namespace game {

void UpdateWaveCountText::OnEnable() {
  GameEvents::Current().OnCountDown.Subscribe(this, &UpdateWaveCountText::ChangeText);
}

void UpdateWaveCountText::OnDisable() {
  GameEvents::Current().OnCountDown.Unsubscribe(this, &UpdateWaveCountText::ChangeText);
}

void UpdateWaveCountText::OnStart() {
  if (waveIndexText) ShowWaveText();
}

void UpdateWaveCountText::ChangeText(float count) {
  engine::Vec3 scale = transform().LocalScale();
  bool hidden = glm::dot(scale, scale) < 1e-10f;
  // Once the level is won or lost, its end panel's title sits where this display would.
  if (GameManager::LevelEnded()) {
    // The waves play on behind the end panel, unseen.
    if (!hidden) {
      engine::Tween::Kill(transform());
      transform().SetLocalScale(engine::Vec3(0, 0, 0));
    }
  } else if (hidden) {
    engine::Tween::Scale(transform(), engine::Vec3(1, 1, 1), kPopTime)
        .SetEase(engine::Ease::InBack);
  } else if (count <= 0) {
    engine::Tween::Scale(transform(), engine::Vec3(0, 0, 0), kPopTime)
        .SetEase(engine::Ease::InBack);
  }
  // The wave text sits on this display, so it is read while the countdown runs: it names the
  // wave being counted down to (the spawner counts that wave only once it spawns).
  if (waveIndexText) ShowWaveText();
  if (countTimeText) countTimeText->SetText(F0(count));
}

void UpdateWaveCountText::ShowWaveText() {
  SpawnManager* spawner = SpawnManager::Instance();
  if (!spawner || !waveIndexText) return;
  waveIndexText->SetText(F0(static_cast<float>(spawner->currentWaveIndex + 1)) + "/" +
                         F0(static_cast<float>(spawner->GetLevelWaveCount())));
}

std::string UpdateWaveCountText::F0(float value) {
  return std::to_string(std::lround(value));
}

void UpdateWaveCountText::Describe(engine::Fields& f) {
  f("countTimeText", countTimeText);
  f("waveIndexText", waveIndexText);
}

}  // namespace game
