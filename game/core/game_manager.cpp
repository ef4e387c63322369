/*
 * Reads and writes the single state kept in RunState; SetGameState also logs and announces the
 * write, while ResetGameState only stores.
 */
#include "game/core/game_manager.h"

#include "engine/core/log.h"
#include "game/core/game_events.h"
#include "game/core/run_state.h"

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
  // Reached only by a value outside the four enumerators, such as one cast from an int.
  return "?";
}

}  // namespace

game::GameState GameManager::GameState() {
  return RunState::Current().gameState;
}

// Stays true into the next level until loaded or started is written, since a level load keeps the
// state.
bool GameManager::LevelEnded() {
  game::GameState state = GameState();
  return state == game::GameState::win || state == game::GameState::fail;
}

void GameManager::SetGameState(game::GameState value) {
  RunState::Current().gameState = value;
  // Seen with --verbose: where a run is in its level.
  engine::Log::Debug("game state: ", StateName(value));
  GameEvents::Current().OnGameStateChange.Raise(value);
}

void GameManager::ResetGameState(game::GameState value) {
  RunState::Current().gameState = value;
}

}  // namespace game
