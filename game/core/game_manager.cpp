#include "game/core/game_manager.h"

#include "engine/core/log.h"

namespace game {

namespace {

const char* StateName(game::GameState state) {
  switch (state) {
    case game::GameState::loaded:
      return "loaded";
    case game::GameState::started:
      return "started";
    case game::GameState::win:
      return "win";
    case game::GameState::fail:
      return "fail";
  }
  return "?";
}

}  // namespace

void GameManager::SetGameState(game::GameState value) {
  gameState = value;
  // Seen with --verbose: where a run is in its level.
  engine::Log::Debug("game state: ", StateName(value));
  OnGameStateChange.Raise(value);
}

}  // namespace game
