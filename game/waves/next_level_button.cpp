/*
 * Offers NextLevel as a named operation that asks the LevelManager, if there is one, to move on.
 */
#include "game/waves/next_level_button.h"

#include "game/core/level_manager.h"

namespace game {

void NextLevelButton::NextLevel() {
  if (LevelManager* levels = LevelManager::Instance()) levels->LoadNextLevel();
}

void NextLevelButton::Operations(engine::OperationList& ops) {
  ops.Add("NextLevel", &NextLevelButton::NextLevel);
}

}  // namespace game
