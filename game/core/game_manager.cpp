#include "game/core/game_manager.h"

namespace game {

void GameManager::SetGameState(game::GameState value) {
  gameState = value;
  OnGameStateChange.Raise(value);
}

}  // namespace game
