#pragma once
// Runs the waves of the level one after the other: counts down, announces the wave, spawns its
// zombies one per frame around random spawn points, keeps the list of the wave's living zombies
// and announces the wave cleared when the list empties. What follows a cleared wave is the wave
// transition's decision.
#include <vector>

#include "engine/core/engine.h"
#include "game/core/enemy_list.h"
#include "game/core/game_events.h"
#include "game/core/mono_singleton.h"
#include "game/core/wave_roster.h"
#include "game/waves/level_enemies.h"

namespace game {

class EnemyStateMachine;

class SpawnManager : public MonoSingleton<SpawnManager>, public IWaveRoster {
 public:
  // Announces GameEvents::OnWaveSpawned (a wave is about to spawn, its 0-based index),
  // OnWaveCleared (the wave list has become empty, raised from inside the removal of the last
  // zombie) and OnCountDown (the countdown value has just been set, in seconds).

  // Holds the countdown in the onboarding levels (IsOnboardingScene) while false.
  bool isUpgraded = true;
  // Seconds of play an onboarding hold keeps the next wave back at most.
  static constexpr float kLongestOnboardingHold = 30;
  const LevelEnemies* LevelEnemyInfo = nullptr;
  engine::Ref<engine::SceneObject> SpawnPointHolder;
  engine::Ref<engine::SceneObject> EnemyTargetStructure;
  float randomnessRadius = 2.0f;
  int currentWaveIndex = 0;  // waves spawned so far = index of the next wave
  EnemyList waveEnemies;
  engine::RoutineHandle countDownRoutine;
  float countTime = 0;
  // Zombies the running spawn routines have still to bring out. The list empties for a moment
  // whenever the zombies out so far are gone before the rest arrive; that is no clearing.
  int spawnsLeft = 0;

  float CountTime() const { return countTime; }
  // Announces the value; at 0 or below the next wave replaces the list and spawns.
  void SetCountTime(float value);
  const EnemyList& WaveEnemies() const override { return waveEnemies; }
  // Stores the list; an empty one, once the wave has spawned, reports the wave completed and
  // raises OnWaveCleared.
  void SetWaveEnemies(EnemyList list);

  void OnCreate() override;
  // Replaces any running countdown with one for wave `currentWaveIndex`.
  void CountAndSpawnNextWave();
  void SpawnNextWave();
  // add appends; remove takes out a listed zombie (an unlisted one changes nothing at all).
  void UpdateWaveEnemies(engine::Ref<EnemyStateMachine> enemy, WaveEnemyAction action) override;
  int GetLevelWaveCount() const;
  // True once every wave has spawned; it then rewinds the wave index to 0.
  bool CheckWavesCompleted();
  // Every zombie of the level's entry, however many waves have been played.
  int LevelProgressAmount() const;
  const LevelWaves* GetCurrentWaveStruct(const LevelEnemies* levelEnemyInfo) const;
  const WaveInfo* GetCurrentWaveInfo(const LevelWaves* currentLevelWaves) const;
  const WaveInfo* GetCurrentWaveInfo() const;
  void DecreaseWaveIndex(bool cond);

  engine::Routine CountDown(float duration);
  engine::Routine SpawnRoutine(const WaveInfo* wave);
  engine::Transform* GetRandomPoint();
  void SpawnAnEnemy(const engine::TemplateRef& enemyPrefab, engine::Transform* parent);

  void Describe(engine::Fields& f) override;
  // The table must be set, and every template it spawns must be in the level's pool.
  void Validate(engine::FieldProblems& problems) const override;

 private:
  // The stored list was changed in place: check it as a write would.
  void WaveEnemiesChanged();
  void TrackWave(const char* action) const;
};

}  // namespace game
