/*
 * Chooses the label's wording from the manager's game type each time it is enabled, so a later
 * change of type shows at the next enabling; without a manager the grab wording is used.
 */
#include "game/ui/game_type_text_changer.h"

#include "engine/ui/ui_text.h"
#include "game/core/game_manager.h"

namespace game {

void GameTypeTextChanger::Describe(engine::Fields& f) {
  f("grabEnabledText", grabEnabledText);
  f("grabDisabledText", grabDisabledText);
}

void GameTypeTextChanger::OnEnable() {
  text = Get<engine::UIText>();
  engine::UIText* label = text.Get();
  if (!label) return;
  GameManager* manager = GameManager::Instance();
  GameType type = manager ? manager->GameType : GameType::GrabEnabled;
  label->SetText(type == GameType::GrabDisabled ? grabDisabledText : grabEnabledText);
}

}  // namespace game
