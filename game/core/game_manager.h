#pragma once
// The game state, held by the world for the whole run (RunState) and announced on every write
// (GameEvents::OnGameStateChange), and the level's play variant. A level load leaves the state
// alone: a new level begins in whatever state the last one ended in until the start of play
// writes `started`.
#include "game/core/game_events.h"
#include "game/core/game_state.h"
#include "game/core/mono_singleton.h"

namespace game {

class GameManager : public MonoSingleton<GameManager> {
 public:
  // The level's play variant (level content).
  game::GameType GameType = game::GameType::GrabEnabled;

  // The running world's state.
  static game::GameState GameState();
  // The level in play is won or lost: nothing is left to move, throw, buy or count.
  static bool LevelEnded();
  // Stores the value first, so handlers read the new state, then raises the change event.
  static void SetGameState(game::GameState value);
  // Stores the value without announcing it: a world about to enter a level that nothing in it
  // has seen a state of yet.
  static void ResetGameState(game::GameState value = game::GameState::loaded);

  void Describe(engine::Fields& f) override { f("GameType", GameType); }
};

}  // namespace game
