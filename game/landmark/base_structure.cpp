#include "game/landmark/base_structure.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/haptic_manager.h"
#include "game/core/sound_names.h"
#include "game/landmark/health_bar_controller.h"

namespace game {

void BaseStructure::OnCreate() {
  FindCollaborators();
}

void BaseStructure::FindCollaborators() {
  // Objects placed after the landmark in the level (its own health bar, the UI root) are not
  // yet active when it is created, so whatever was missing then is looked up again on use.
  if (!hapticManager) hapticManager = engine::Scene::FindFirst<HapticManager>();
  if (!healthBarController) healthBarController = engine::Scene::FindFirst<HealthBarController>();
}

void BaseStructure::GetDamage(float damage) {
  // A fallen landmark takes no more damage.
  if (currentHealth <= 0) return;
  FindCollaborators();
  if (HealthBarController* bar = healthBarController.Get()) {
    bar->DecreaseHealthBar(currentHealth, damage, kFullDurability);
    currentHealth = bar->CurrentHealth();
  } else {
    currentHealth -= damage;
  }
  // The gauge shows the durability itself, and never a negative number after the last hit.
  GameEvents::Current().OnLandmarkDamaged.Raise(damage, std::max(currentHealth, 0.f) + damage);
  if (HapticManager* haptics = hapticManager.Get()) haptics->PlayMediumHaptic();
  engine::Audio::Play(sounds::kLandmarkHit);
  if (currentHealth <= 0) {
    GameManager::SetGameState(GameState::fail);
    EventManager::Invoke_OnChangeLosePanelCondition(true);
  }
}

void BaseStructure::GetHeal(float healAmount) {
  // A fallen landmark stays fallen: a heal picked up just before the fall would stand it up in
  // a lost level, and the next hits would lose that level again and reopen its lose panel.
  if (currentHealth <= 0 || currentHealth >= kFullDurability) return;
  FindCollaborators();
  // A heal fills the landmark up to full and no further: past it the bar could not show the
  // extra, and the gauge and the bar would tell two different durabilities from then on.
  float amount = std::min(healAmount, kFullDurability - currentHealth);
  if (HealthBarController* bar = healthBarController.Get()) {
    bar->IncreaseHealhtBar(currentHealth, amount);
    currentHealth = bar->CurrentHealth();
  } else {
    currentHealth += amount;
  }
  // The gauge follows heals as it follows hits.
  GameEvents::Current().OnLandmarkDamaged.Raise(0, currentHealth);
}

}  // namespace game
