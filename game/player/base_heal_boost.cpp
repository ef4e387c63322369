/*
 * Finds the landmark when the hero touches the pickup and heals it only on a later ApplyUpgrade;
 * until a landmark is found, CanGiveSomething is false and ApplyUpgrade does nothing.
 */
#include "game/player/base_heal_boost.h"

#include "game/core/i_base_structure.h"

namespace game {

void BaseHealBoost::Describe(engine::Fields& f) {
  f("boostAmount", boostAmount);
  f("boostDuration", boostDuration);
}

void BaseHealBoost::Validate(engine::FieldProblems& problems) const {
  if (boostAmount < 0) problems.push_back({"boostAmount", "a heal cannot be negative"});
  if (boostDuration < 0) problems.push_back({"boostDuration", "a duration cannot be negative"});
}

void BaseHealBoost::TriggerEntered(engine::SceneObject&) {
  baseStruct = engine::Scene::FindFirst<IBaseStructure>();
}

// A zero boostAmount passes Validate but gives nothing, so BoostPickup leaves the pickup in place.
bool BaseHealBoost::CanGiveSomething() const {
  const IBaseStructure* landmark = baseStruct.Get();
  return landmark && boostAmount > 0 && landmark->TakesHeal();
}

void BaseHealBoost::ApplyUpgrade() {
  if (IBaseStructure* landmark = baseStruct.Get()) landmark->GetHeal(boostAmount);
}

}  // namespace game
