#pragma once
// The landmark in the middle of the arena. Zombies wear its durability down; at 0 the level is
// lost. Its health bar and the HUD gauge show the durability.
#include "engine/core/engine.h"
#include "game/core/i_base_structure.h"
#include "game/landmark/durability.h"

namespace game {

class HealthBarController;
class HapticManager;

class BaseStructure : public engine::Component, public IBaseStructure {
 public:
  float CurrentHealth() const override { return currentHealth; }
  void SetCurrentHealth(float value) override { currentHealth = value; }
  void GetDamage(float damage) override;
  void GetHeal(float healAmount) override;
  bool TakesHeal() const override { return currentHealth < kFullDurability; }

  void OnCreate() override;
  void Describe(engine::Fields& f) override { f("currentHealth", currentHealth); }

 private:
  void FindCollaborators();

  engine::Ref<HealthBarController> healthBarController;
  engine::Ref<HapticManager> hapticManager;
  float currentHealth = kFullDurability;
};

}  // namespace game
