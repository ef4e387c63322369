#pragma once
// The player's "reduce motion" choice: every effect that moves or flashes the screen (shakes,
// flashes, rising numbers, a falling tower) asks it and stays still when it is on. What the
// effect tells is still told; only its movement goes.
#include "engine/save/user_settings.h"

namespace game {

inline bool ReduceMotion() {
  return engine::SettingsStore::Current().Get().reduceMotion;
}

}  // namespace game
