/*
 * Each call looks up GameEvents::Current() afresh and raises the matching event there with its
 * arguments unchanged. Nothing is cached between calls, so after a change of running world the
 * next raise goes to the new world's subscribers. The lookup requires a world to exist.
 */
#include "game/core/event_manager.h"
#include "game/core/game_events.h"

namespace game {

void EventManager::Invoke_OnChangeWinPanelCondition(bool condition) {
  GameEvents::Current().OnChangeWinPanelCondition.Raise(condition);
}

void EventManager::Invoke_OnChangeLosePanelCondition(bool condition) {
  GameEvents::Current().OnChangeLosePanelCondition.Raise(condition);
}

void EventManager::Invoke_OnChangeStartPanelCondition(bool condition) {
  GameEvents::Current().OnChangeStartPanelCondition.Raise(condition);
}

void EventManager::Invoke_OnCollectMoneyUI(engine::Vec3 UIStartTransform, bool multiple) {
  GameEvents::Current().OnCollectMoneyUI.Raise(UIStartTransform, multiple);
}

void EventManager::Invoke_OnCollectMoneyWorld(engine::Vec3 UIStartTransform) {
  GameEvents::Current().OnCollectMoneyWorld.Raise(UIStartTransform);
}

void EventManager::Invoke_OnLevelProgres() {
  GameEvents::Current().OnLevelProgres.Raise();
}

}  // namespace game
