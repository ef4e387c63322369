#pragma once
// RunState: what the game remembers for as long as its world runs, across level loads: the game
// state and the level the command line asked for. One per world (World::GetService<RunState>()),
// so a new world (a test, a replay) starts as a launched game does.
#include "engine/core/service.h"
#include "game/core/game_state.h"

namespace engine {
class World;
}

namespace game {

class RunState : public engine::Service {
 public:
  explicit RunState(engine::World&) {}
  // The running world's (the one whose frame this is, else the newest).
  static RunState& Current();

  GameState gameState = GameState::loaded;
  // The level the command line's --level asked for; 0 or less means none.
  int levelOverride = 0;
};

}  // namespace game
