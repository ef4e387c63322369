/*
 * Listens for game state changes while enabled and, on a win or a fail, switches off each listed
 * object that still resolves. Nothing here switches them on again.
 */
#include "game/ui/hidden_at_level_end.h"

#include "game/core/game_events.h"

namespace game {

void HiddenAtLevelEnd::OnEnable() {
  GameEvents::Current().OnGameStateChange.Subscribe(this, &HiddenAtLevelEnd::StateChanged);
}

void HiddenAtLevelEnd::OnDisable() {
  GameEvents::Current().OnGameStateChange.Unsubscribe(this, &HiddenAtLevelEnd::StateChanged);
}

void HiddenAtLevelEnd::StateChanged(GameState state) {
  // Other states leave the objects as they are.
  if (state != GameState::win && state != GameState::fail) return;
  for (const auto& ref : objects)
    if (engine::SceneObject* o = ref.Get()) o->SetActive(false);
}

void HiddenAtLevelEnd::Describe(engine::Fields& f) {
  f("objects", objects);
}

}  // namespace game
