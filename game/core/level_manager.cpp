#include "game/core/level_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/save/save_store.h"
#include "game/core/levels.h"
#include "game/core/run_state.h"
#include "game/core/world_handles.h"

namespace game {

LevelManager* LevelManager::Instance() {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  return world->GetService<WorldHandles>().Get<LevelManager>();
}

void LevelManager::SetLevelOverride(int levelNumber) {
  RunState::Current().levelOverride = levelNumber;
}

int LevelManager::LevelOverride() {
  return RunState::Current().levelOverride;
}

void LevelManager::OnCreate() {
  Singelton();
}

void LevelManager::Singelton() {
  WorldHandles& handles = world()->GetService<WorldHandles>();
  LevelManager* current = handles.Get<LevelManager>();
  if (current && current != this) {
    engine::Destroy(object());
    return;
  }
  handles.Set<LevelManager>(this);
  engine::KeepAcrossLoads(object());
}

void LevelManager::OnStart() {
  // A duplicate that is waiting for its end-of-frame removal must not load anything.
  if (Instance() != this) return;
  _sceneCount = engine::Scenes::Count();
  int wanted =
      LevelOverride() > 0 ? LevelOverride() : engine::SaveStore::Current().GetInt(kLevelKey, 1);
  _level = PlayableLevel(wanted);
  StartRoutine(LoadLastLevel(loadingWaitTime));
}

int LevelManager::PlayableLevel(int levelNumber) const {
  int last = _sceneCount - 1;
  // A build with no level scene has nothing better to offer; the loader reports the bad index.
  if (last < 1) return levelNumber;
  int playable = levelNumber < 1 ? 1 : (levelNumber > last ? last : levelNumber);
  if (playable != levelNumber) {
    engine::Log::Warning("Level ", levelNumber, " is not a level of this build (1 to ", last,
                         "); playing level ", playable, " instead.");
  }
  return playable;
}

namespace {

// A level left with a panel open would start slowed (0.01) or stopped (0) by it: every level
// begins at full speed.
void LoadScene(int buildIndex) {
  engine::Time::SetScale(1);
  engine::Scenes::Load(buildIndex);
}

}  // namespace

engine::Routine LevelManager::LoadLastLevel(float waitTime) {
  co_await engine::Wait::Seconds(waitTime);
  LoadScene(_level);
}

int LevelManager::NextLevel() const {
  int last = _sceneCount - 1;
  // The end-of-build test looks at the scene in play; a number that has run past the build
  // (a scene reached some other way) wraps as well rather than asking for a scene that is not
  // there.
  if (engine::Scenes::ActiveIndex() == last || _level + 1 > last) return kFirstLevelScene;
  return _level + 1;
}

void LevelManager::StoreNextLevel() const {
  engine::SaveStore::Current().SetInt(kLevelKey, NextLevel());
}

void LevelManager::LoadNextLevel() {
  _level = NextLevel();
  LoadScene(_level);
  engine::SaveStore::Current().SetInt(kLevelKey, _level);
}

void LevelManager::LoadCurrentLevel() {
  LoadScene(_level);
}

void LevelManager::StartOver() {
  SetLevelOverride(0);
  _level = 1;
  engine::Scenes::Load(_level);
}

void LevelManager::Describe(engine::Fields& f) {
  f("loadingWaitTime", loadingWaitTime);
}

void LevelManager::Validate(engine::FieldProblems& problems) const {
  if (loadingWaitTime < 0) problems.push_back({"loadingWaitTime", "a wait cannot be negative"});
}

void LevelManager::Operations(engine::OperationList& ops) {
  ops.Add("LoadNextLevel", &LevelManager::LoadNextLevel);
  ops.Add("LoadCurrentLevel", &LevelManager::LoadCurrentLevel);
}

}  // namespace game
