/*
 * Keeps a durability number and turns changes to it into moves of a progress bar's target fill. A
 * caller passes the value before the change along with the amount, then reads the new value back
 * through CurrentHealth, as BaseStructure does. The number is tracked even with no bar attached.
 */
#include "game/landmark/health_bar_controller.h"

#include <algorithm>

#include "engine/ui/progress_bar.h"

namespace game {

void HealthBarController::Describe(engine::Fields& f) {
  f("progressBar", progressBar);
  f("_maxHealth", _maxHealth);
  f("_currentHealth", _currentHealth);
}

void HealthBarController::ValidateReferences(engine::FieldProblems& problems) const {
  if (!progressBar) problems.push_back({"progressBar", "the health bar needs its ProgressBar"});
}

void HealthBarController::SetProgressBar(engine::ProgressBar& bar) {
  progressBar = &bar;
}

float HealthBarController::TargetFill() const {
  engine::ProgressBar* bar = progressBar.Get();
  return bar ? bar->TargetFill() : 1;
}

void HealthBarController::InitHealthBar(float maxHealth, float currentHeatlth) {
  _maxHealth = maxHealth;
  _currentHealth = currentHeatlth;
  if (engine::ProgressBar* bar = progressBar.Get())
    bar->SetTargetFill(std::clamp(currentHeatlth / maxHealth, 0.f, 1.f));
}

void HealthBarController::InitHealthBar(float maxHealth) {
  _maxHealth = _currentHealth = maxHealth;
  if (engine::ProgressBar* bar = progressBar.Get()) bar->SetTargetFill(1);
}

void HealthBarController::IncreaseHealhtBar(float currentHealth, float damage) {
  _currentHealth = currentHealth;
  PlusPercentage(std::clamp(((currentHealth + damage) - currentHealth) / _maxHealth, 0.f, 1.f));
  _currentHealth = currentHealth + damage;
}

// A hit of 30 from 100 with MaxHealth 100 lowers the fill by 0.3 and stores 70. Only the fill is
// clamped: the stored value may drop below 0, which BaseStructure still reads as fallen.
void HealthBarController::DecreaseHealthBar(float currentHealth, float damage, float MaxHealth) {
  _currentHealth = currentHealth;
  MinusPercentage(std::clamp((currentHealth - (currentHealth - damage)) / MaxHealth, 0.f, 1.f));
  _currentHealth = currentHealth - damage;
}

void HealthBarController::PlusPercentage(float percentage) {
  if (engine::ProgressBar* bar = progressBar.Get())
    bar->SetTargetFill(std::clamp(bar->TargetFill() + percentage, 0.f, 1.f));
}

// Counts from the target, not from what is drawn, so quick hits of 0.1 and 0.2 take 1 to 0.7 even
// while the bar is still moving.
void HealthBarController::MinusPercentage(float percentage) {
  if (engine::ProgressBar* bar = progressBar.Get())
    bar->SetTargetFill(std::clamp(bar->TargetFill() - percentage, 0.f, 1.f));
}

}  // namespace game
