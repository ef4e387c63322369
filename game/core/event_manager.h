#pragma once
// The event hub: process-wide events through which the HUD, the coins and the enemies talk
// without holding on to each other. Subscribe in the enable hook, unsubscribe in the disable hook.
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace game {

class EventManager {
 public:
  EventManager() = delete;

  static inline engine::Event<bool> OnChangeWinPanelCondition;
  static inline engine::Event<bool> OnChangeLosePanelCondition;
  static inline engine::Event<bool> OnChangeStartPanelCondition;
  // A screen coin flies from this world position; `multiple` is false for every payer today.
  static inline engine::Event<engine::Vec3, bool> OnCollectMoneyUI;
  // A world coin drops at this position.
  static inline engine::Event<engine::Vec3> OnCollectMoneyWorld;
  static inline engine::Event<> OnLevelProgres;

  static void Invoke_OnChangeWinPanelCondition(bool condition);
  static void Invoke_OnChangeLosePanelCondition(bool condition);
  static void Invoke_OnChangeStartPanelCondition(bool condition);
  static void Invoke_OnCollectMoneyUI(engine::Vec3 UIStartTransform, bool multiple);
  static void Invoke_OnCollectMoneyWorld(engine::Vec3 UIStartTransform);
  static void Invoke_OnLevelProgres();
};

}  // namespace game
