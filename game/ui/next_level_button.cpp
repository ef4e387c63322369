#include "game/ui/next_level_button.h"

#include "engine/save/save_store.h"
#include "game/core/level_manager.h"
#include "game/upgrades/coin_manager.h"

namespace game {

void NextLevelButton::NextLevel() {
  // Moving on is when the balance earned in this level is kept, together with the level.
  engine::SaveStore::Batch oneCommit(engine::SaveStore::Current());
  if (CoinManager* coins = CoinManager::Instance()) coins->SaveGold();
  if (LevelManager* levels = LevelManager::Instance()) levels->LoadNextLevel();
}

void NextLevelButton::Operations(engine::OperationList& ops) {
  ops.Add("NextLevel", &NextLevelButton::NextLevel);
}

}  // namespace game
