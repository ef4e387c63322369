/*
 * Takes a world from nothing to a level being played, in steps that build on each other.
 * EnterLevel resets the game state and loads a scene. LoadLevel runs fixed frames after it until
 * the level's scene is active, and StartLevel then lets a LevelStart count the settling frames and
 * tap. The chosen level travels through LevelManager's override.
 */
#include "app/level_start.h"

#include "engine/input/input.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/levels.h"
#include "game/core/settings.h"

namespace app {

namespace {

constexpr float kFrame = 1.f / 60.f;

}  // namespace

void EnterLevel(engine::World& world, int level, LevelEntry entry) {
  // Set, not announced: nothing in this world has seen a state yet.
  game::GameManager::ResetGameState(game::GameState::loaded);
  if (entry == LevelEntry::ThroughLoadingScene) {
    // Set before the load, so the loading scene finds it from its first frame.
    game::LevelManager::SetLevelOverride(level);
    world.LoadSceneNow(game::kLoadingScene);
    return;
  }
  for (auto& root : world.sceneSource()->BuildScene(game::kLoadingScene)) {
    if (!root->Get<game::SETTINGS>()) continue;
    // Kept before the level loads, or the load would take it away with the old scene.
    world.KeepAcrossLoads(world.Adopt(std::move(root)));
  }
  world.LoadSceneNow(level);
}

void TapStartPanel(engine::World& world) {
  auto& input = world.GetService<engine::InputState>();
  engine::Vec2 centre = world.GetService<engine::UiService>().ScreenSize() * 0.5f;
  input.PointerDown(centre);
  input.PointerUp(centre);
}

void LevelStart::BeforeFrame() {
  if (world_.ActiveSceneIndex() < game::kFirstLevelScene) return;  // still in the loading scene
  // Compared before the count goes up: 30 frames have run when the 31st call taps.
  if (!tapped_ && framesInLevel_ == kSettleFrames) {
    TapStartPanel(world_);
    tapped_ = true;
  }
  ++framesInLevel_;
}

bool LoadLevel(engine::World& world, int level, LevelEntry entry) {
  EnterLevel(world, level, entry);
  for (int i = 0; i < kLoadingFrames && world.ActiveSceneIndex() != level; ++i) world.Frame(kFrame);
  bool loaded = world.ActiveSceneIndex() == level;
  game::LevelManager::SetLevelOverride(0);
  return loaded;
}

bool StartLevel(engine::World& world, int level, LevelEntry entry) {
  if (!LoadLevel(world, level, entry)) return false;
  LevelStart start(world);
  while (!start.Tapped()) {
    start.BeforeFrame();
    world.Frame(kFrame);
  }
  world.Frame(kFrame);
  return true;
}

}  // namespace app
