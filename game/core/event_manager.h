#pragma once
// The event hub's raising side: the panels, the coin payments and the level's progress, raised
// on the running world's GameEvents (where their subscribers subscribe).
#include "engine/core/math.h"

namespace game {

class EventManager {
 public:
  EventManager() = delete;

  static void Invoke_OnChangeWinPanelCondition(bool condition);
  static void Invoke_OnChangeLosePanelCondition(bool condition);
  static void Invoke_OnChangeStartPanelCondition(bool condition);
  static void Invoke_OnCollectMoneyUI(engine::Vec3 UIStartTransform, bool multiple);
  static void Invoke_OnCollectMoneyWorld(engine::Vec3 UIStartTransform);
  static void Invoke_OnLevelProgres();
};

}  // namespace game
