#include "app/scripted_player.h"

#include "engine/input/input.h"
#include "game/core/game_manager.h"

namespace app {

ScriptedPlayer::ScriptedPlayer(engine::World& world, const Options& options)
    : world_(world), options_(options) {}

void ScriptedPlayer::BeforeFrame() {
  if (world_.ActiveSceneIndex() < 1) return;  // still in the loading scene
  ++levelFrames_;
  // A tap in the middle of the screen after the level has settled for half a second.
  if (!tapped_ && levelFrames_ == 30) {
    auto& input = world_.GetService<engine::InputState>();
    engine::Vec2 centre(options_.width * 0.5f, options_.height * 0.5f);
    input.PointerDown(centre);
    input.PointerUp(centre);
    tapped_ = true;
  }
}

bool ScriptedPlayer::Finished() const {
  auto s = game::GameManager::GameState();
  return tapped_ && (s == game::GameState::win || s == game::GameState::fail);
}

const char* ScriptedPlayer::Outcome() const {
  if (!tapped_) return "unfinished";
  switch (game::GameManager::GameState()) {
    case game::GameState::win:
      return "win";
    case game::GameState::fail:
      return "fail";
    default:
      return "unfinished";
  }
}

}  // namespace app
