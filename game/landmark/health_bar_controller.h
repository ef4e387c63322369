#pragma once
// The health bar over the landmark. It tracks the durability it was last told about and moves
// the bar's target fill by the fraction that changed.
#include "engine/core/engine.h"
#include "game/landmark/durability.h"

namespace engine {
class ProgressBar;
}

namespace game {

class HealthBarController : public engine::Component {
 public:
  float CurrentHealth() const { return _currentHealth; }
  void SetCurrentHealth(float v) { _currentHealth = v; }
  float MaxHealth() const { return _maxHealth; }
  void SetMaxHealth(float v) { _maxHealth = v; }

  void InitHealthBar(float maxHealth, float currentHeatlth);
  void InitHealthBar(float maxHealth);
  // The second argument is the amount added.
  void IncreaseHealhtBar(float currentHealth, float damage);
  // The bar's length stands for MaxHealth here, not for the stored maximum.
  void DecreaseHealthBar(float currentHealth, float damage, float MaxHealth);

  void SetProgressBar(engine::ProgressBar& bar);
  // The fill the bar is showing or moving to (1 when there is no bar).
  float TargetFill() const;

  void Describe(engine::Fields& f) override;
  void ValidateReferences(engine::FieldProblems& problems) const override;

 private:
  void PlusPercentage(float percentage);
  void MinusPercentage(float percentage);

  engine::Ref<engine::ProgressBar> progressBar;
  float _maxHealth = kFullDurability;
  float _currentHealth = kFullDurability;
};

}  // namespace game
