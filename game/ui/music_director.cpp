#include "game/ui/music_director.h"

#include "engine/audio/audio.h"
#include "game/core/game_manager.h"
#include "game/waves/spawn_manager.h"

namespace game {

MusicMix MusicDirector::MixFor(GameState state, bool waveWalking) const {
  switch (state) {
    case GameState::loaded:
      return {1, 0};
    case GameState::started:
      return {1, waveWalking ? 1.f : 0.f};
    case GameState::win:
    case GameState::fail:
      return {endLevel, 0};
  }
  return {1, 0};
}

void MusicDirector::Describe(engine::Fields& f) {
  f("calmLayer", calmLayer);
  f("waveLayer", waveLayer);
  f("endLevel", endLevel);
}

void MusicDirector::Validate(engine::FieldProblems& problems) const {
  if (!(endLevel >= 0 && endLevel <= 1)) problems.push_back({"endLevel", "must be within 0..1"});
}

void MusicDirector::OnEnable() {
  // A level loaded afresh: say it again even where it matches what the last level left.
  applied_ = {-1, -1};
  Apply();
}

void MusicDirector::OnFrameUpdate() {
  Apply();
}

void MusicDirector::Apply() {
  const SpawnManager* spawner = SpawnManager::Instance();
  // A wave walks from its first spawn until its last zombie is gone.
  const bool walking = spawner && spawner->currentWaveIndex > 0 &&
                       (!spawner->WaveEnemies().empty() || spawner->spawnsLeft > 0);
  const MusicMix mix = MixFor(GameManager::GameState(), walking);
  if (mix == applied_) return;
  applied_ = mix;
  engine::Audio::SetMusicLayer(calmLayer, mix.calm);
  engine::Audio::SetMusicLayer(waveLayer, mix.wave);
}

}  // namespace game
