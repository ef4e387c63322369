#include "game/waves/spawn_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/save/tracking.h"
#include "game/core/game_events.h"
#include "game/core/level_manager.h"
#include "game/core/levels.h"
#include "game/core/sound_names.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/waves/pool_manager.h"

namespace game {

void SpawnManager::OnCreate() {
  currentWaveIndex = 0;
  spawnsLeft = 0;
}

void SpawnManager::SetCountTime(float value) {
  countTime = value;
  GameEvents::Current().OnCountDown.Raise(value);
  // Read again: a countdown handler may have moved the value.
  if (countTime <= 0) {
    waveEnemies.clear();
    SpawnNextWave();
  }
}

void SpawnManager::SetWaveEnemies(EnemyList list) {
  waveEnemies = std::move(list);
  WaveEnemiesChanged();
}

void SpawnManager::WaveEnemiesChanged() {
  if (!waveEnemies.empty() || spawnsLeft > 0) return;
  TrackWave("Completed");
  engine::Audio::Play(sounds::kWaveCleared);
  GameEvents::Current().OnWaveCleared.Raise();
}

void SpawnManager::CountAndSpawnNextWave() {
  if (countDownRoutine) StopRoutine(countDownRoutine);
  const WaveInfo* wave = GetCurrentWaveInfo();
  if (!wave) {
    engine::Log::Debug("No wave ", currentWaveIndex + 1,
                       " in this level's entry; nothing to count.");
    countDownRoutine = {};
    return;
  }
  countDownRoutine = StartRoutine(CountDown(wave->spawnDuration));
}

engine::Routine SpawnManager::CountDown(float duration) {
  if (IsOnboardingScene(engine::Scenes::ActiveIndex())) {
    // The onboarding holds the wave until its station's panel has been closed, but not for ever:
    // a player who never goes to the pad (or has put the phone down) still meets the wave, and
    // the level still ends.
    float held = 0;
    while (!isUpgraded && held < kLongestOnboardingHold) {
      co_await engine::Wait::NextFrame();
      held += engine::Time::FrameTime();
    }
  }
  // Each number stays up for a second, the first one too: a countdown of 3 reads 3, 2, 1 and
  // spawns with the 0 three seconds after it began.
  SetCountTime(duration);
  while (countTime > 0) {
    // A tick with every number the player sees.
    engine::Audio::Play(sounds::kCountdownTick);
    co_await engine::Wait::Seconds(1);
    SetCountTime(countTime - 1);
  }
}

void SpawnManager::SpawnNextWave() {
  GameEvents::Current().OnWaveSpawned.Raise(currentWaveIndex);
  // Room for the level's biggest wave (and what is left of the one before), from its first
  // wave on: the list does not grow as a later, bigger wave comes in.
  if (const LevelWaves* waves = GetCurrentWaveStruct(LevelEnemyInfo)) {
    size_t most = 0;
    for (const WaveInfo& w : waves->Waves) {
      size_t count = 0;
      for (const EnemySpawnInfo& info : w.Wave)
        count += static_cast<size_t>(std::max(info.countInWave, 0));
      most = std::max(most, count);
    }
    waveEnemies.reserve(2 * most);
    // The zombies stand under the spawn point they came in at, any number of them at one (the
    // same room each time: a later wave finds it made).
    if (engine::SceneObject* holder = SpawnPointHolder.Get()) {
      engine::Transform& points = holder->transform();
      for (size_t i = 0; i < points.ChildCount(); ++i) points.Child(i).ReserveChildren(2 * most);
    }
    transform().ReserveChildren(2 * most);
  }
  const WaveInfo* wave = GetCurrentWaveInfo();
  if (wave) {
    for (const EnemySpawnInfo& info : wave->Wave) spawnsLeft += std::max(info.countInWave, 0);
  }
  // Runs up to its first wait here, so the first zombie exists before the index moves on.
  StartRoutine(SpawnRoutine(wave));
  currentWaveIndex += 1;
  TrackWave("Started");
  // A wave with nothing to spawn is over as soon as it starts.
  WaveEnemiesChanged();
}

engine::Routine SpawnManager::SpawnRoutine(const WaveInfo* wave) {
  if (!wave) co_return;
  for (const EnemySpawnInfo& info : wave->Wave) {
    for (int i = 0; i < info.countInWave; ++i) {
      spawnsLeft -= 1;
      SpawnAnEnemy(info.enemyPrefab, GetRandomPoint());
      // The last zombie may never have come (the pool had none) or be gone already.
      if (spawnsLeft == 0) WaveEnemiesChanged();
      co_await engine::Wait::EndOfFrame();
    }
  }
}

engine::Transform* SpawnManager::GetRandomPoint() {
  engine::SceneObject* holder = SpawnPointHolder.Get();
  if (!holder || holder->transform().ChildCount() == 0) return &transform();
  int count = static_cast<int>(holder->transform().ChildCount());
  return &holder->transform().Child(static_cast<size_t>(engine::Random::Range(0, count)));
}

void SpawnManager::SpawnAnEnemy(const engine::TemplateRef& enemyPrefab, engine::Transform* parent) {
  PoolManager* pool = PoolManager::Instance();
  engine::SceneObject* enemy = pool ? pool->DequeueObject(enemyPrefab) : nullptr;
  if (!enemy) {
    engine::Log::Debug("Spawn skipped: the pool gave no ",
                       enemyPrefab ? enemyPrefab.root->name : std::string("zombie"), ".");
    return;
  }
  enemy->transform().SetParent(parent, true);
  engine::Vec2 disc = engine::Random::InDisc();
  enemy->transform().SetLocalPosition(
      engine::Vec3(disc.x * randomnessRadius, 0, disc.y * randomnessRadius));
  if (auto* controller = enemy->Get<EnemyController>()) controller->target = EnemyTargetStructure;
  if (auto* machine = enemy->Get<EnemyStateMachine>()) {
    UpdateWaveEnemies(machine, WaveEnemyAction::add);
  }
  enemy->SetActive(true);
}

void SpawnManager::UpdateWaveEnemies(engine::Ref<EnemyStateMachine> enemy, WaveEnemyAction action) {
  switch (action) {
    case WaveEnemyAction::add:
      waveEnemies.push_back(enemy);
      WaveEnemiesChanged();
      break;
    case WaveEnemyAction::remove: {
      auto it = std::find(waveEnemies.begin(), waveEnemies.end(), enemy);
      // Already out: a zombie can never clear a wave twice.
      if (it == waveEnemies.end()) return;
      waveEnemies.erase(it);
      WaveEnemiesChanged();
      break;
    }
  }
}

int SpawnManager::GetLevelWaveCount() const {
  const LevelWaves* entry = GetCurrentWaveStruct(LevelEnemyInfo);
  return entry ? static_cast<int>(entry->Waves.size()) : 0;
}

bool SpawnManager::CheckWavesCompleted() {
  if (currentWaveIndex < GetLevelWaveCount()) return false;
  currentWaveIndex = 0;
  return true;
}

int SpawnManager::LevelProgressAmount() const {
  const LevelWaves* entry = GetCurrentWaveStruct(LevelEnemyInfo);
  if (!entry) return 0;
  int total = 0;
  for (const WaveInfo& wave : entry->Waves)
    for (const EnemySpawnInfo& info : wave.Wave) total += info.countInWave;
  return total;
}

const LevelWaves* SpawnManager::GetCurrentWaveStruct(const LevelEnemies* levelEnemyInfo) const {
  if (!levelEnemyInfo) return nullptr;
  // Without a level manager (a level started on its own) the entry of level 2 is played.
  LevelManager* levels = LevelManager::Instance();
  return levelEnemyInfo->EntryForLevel(levels ? levels->level() : 2);
}

const WaveInfo* SpawnManager::GetCurrentWaveInfo(const LevelWaves* currentLevelWaves) const {
  if (!currentLevelWaves || currentWaveIndex < 0 ||
      currentWaveIndex >= static_cast<int>(currentLevelWaves->Waves.size())) {
    return nullptr;
  }
  return &currentLevelWaves->Waves[static_cast<size_t>(currentWaveIndex)];
}

const WaveInfo* SpawnManager::GetCurrentWaveInfo() const {
  return GetCurrentWaveInfo(GetCurrentWaveStruct(LevelEnemyInfo));
}

void SpawnManager::DecreaseWaveIndex(bool) {
  currentWaveIndex -= 1;
}

void SpawnManager::TrackWave(const char* action) const {
  LevelManager* levels = LevelManager::Instance();
  int levelNumber = levels ? levels->level() : engine::Scenes::ActiveIndex();
  engine::Tracking::TrackEvent("Level :" + std::to_string(levelNumber),
                               "Wave :" + std::to_string(currentWaveIndex), "", action);
}

void SpawnManager::Describe(engine::Fields& f) {
  f("isUpgraded", isUpgraded);
  f("LevelEnemyInfo", LevelEnemyInfo);
  f("SpawnPointHolder", SpawnPointHolder);
  f("EnemyTargetStructure", EnemyTargetStructure);
  f("randomnessRadius", randomnessRadius);
}

void SpawnManager::Validate(engine::FieldProblems& problems) const {
  if (!LevelEnemyInfo) {
    problems.push_back({"LevelEnemyInfo", "the spawner needs a wave table"});
    return;
  }
  if (randomnessRadius < 0) problems.push_back({"randomnessRadius", "a radius cannot be negative"});
  // The level's pool: on this object, or anywhere in the tree it belongs to.
  const engine::SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  const PoolManager* pool = object().Get<PoolManager>();
  if (!pool) pool = root->GetInChildren<PoolManager>(true);
  if (!pool) return;
  const auto& levels = LevelEnemyInfo->Levels;
  for (size_t l = 0; l < levels.size(); ++l) {
    for (size_t w = 0; w < levels[l].Waves.size(); ++w) {
      const auto& wave = levels[l].Waves[w].Wave;
      for (size_t e = 0; e < wave.size(); ++e) {
        const engine::TemplateRef& prefab = wave[e].enemyPrefab;
        if (!prefab || pool->Lists(prefab)) continue;
        problems.push_back(
            {"LevelEnemyInfo/Levels/" + std::to_string(l) + "/Waves/" + std::to_string(w) +
                 "/Wave/" + std::to_string(e) + "/enemyPrefab",
             prefab.path + " is not in the ObjectsToPool of the level's PoolManager"});
      }
    }
  }
}

}  // namespace game
