#pragma once
// The game state, held for the whole run and announced on every write, and the level's play
// variant. A level load leaves the state alone: a new level begins in whatever state the last
// one ended in until the start of play writes `started`.
#include "engine/core/event.h"
#include "game/core/game_state.h"
#include "game/core/mono_singleton.h"

namespace game {

class GameManager : public MonoSingleton<GameManager> {
 public:
  // Raised on every write of the state, also when the value does not change.
  static inline engine::Event<game::GameState> OnGameStateChange;
  // The level's play variant (level content).
  game::GameType GameType = game::GameType::GrabEnabled;
  static inline game::GameState gameState = game::GameState::loaded;

  static game::GameState GameState() { return gameState; }
  // Stores the value first, so handlers read the new state, then raises the change event.
  static void SetGameState(game::GameState value);

  void Describe(engine::Fields& f) override { f("GameType", GameType); }
};

}  // namespace game
