#pragma once
// Play's own controls leave the screen once the level is won or lost: the claw button and the
// pause button would otherwise stand beside the end panel's buttons, looking as live as they
// are. The objects to hide are level content; they come back with the next level's load.
#include <vector>

#include "engine/core/engine.h"
#include "game/core/game_state.h"

namespace game {

class HiddenAtLevelEnd : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> objects;

  void OnEnable() override;
  void OnDisable() override;
  void Describe(engine::Fields& f) override;

 private:
  void StateChanged(GameState state);
};

}  // namespace game
