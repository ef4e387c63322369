#pragma once
// A control that loads the next level. It saves nothing and closes no panel (the win panel's
// own next-level button does both).
#include "engine/core/component.h"

namespace game {

class NextLevelButton : public engine::Component {
 public:
  void NextLevel();
  static void Operations(engine::OperationList& ops);
};

}  // namespace game
