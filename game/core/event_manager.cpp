/*
 * Forwards each call to the matching static event with its arguments unchanged, keeping no state
 * of its own.
 */
#include "game/core/event_manager.h"

namespace game {

void EventManager::Invoke_OnChangeWinPanelCondition(bool condition) {
  OnChangeWinPanelCondition.Raise(condition);
}

void EventManager::Invoke_OnChangeLosePanelCondition(bool condition) {
  OnChangeLosePanelCondition.Raise(condition);
}

void EventManager::Invoke_OnChangeStartPanelCondition(bool condition) {
  OnChangeStartPanelCondition.Raise(condition);
}

// Despite its name, UIStartTransform is a plain position in world space, not a transform or a
// screen point.
void EventManager::Invoke_OnCollectMoneyUI(engine::Vec3 UIStartTransform, bool multiple) {
  OnCollectMoneyUI.Raise(UIStartTransform, multiple);
}

void EventManager::Invoke_OnCollectMoneyWorld(engine::Vec3 UIStartTransform) {
  OnCollectMoneyWorld.Raise(UIStartTransform);
}

void EventManager::Invoke_OnLevelProgres() {
  OnLevelProgres.Raise();
}

}  // namespace game
