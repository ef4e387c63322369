#pragma once
// The heal pickup: gives the landmark back `boostAmount` durability each time it is applied.
#include "engine/core/engine.h"
#include "game/player/i_boost.h"

namespace game {

class IBaseStructure;

class BaseHealBoost : public engine::Component, public IBoost {
 public:
  float boostAmount = 0;
  // Kept for the content; a heal acts at once.
  float boostDuration = 0;
  engine::Ref<IBaseStructure> baseStruct;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

  float BoostAmount() const override { return boostAmount; }
  float BoostDuration() const override { return boostDuration; }
  void TriggerEntered(engine::SceneObject& player) override;
  void TriggerExit(engine::SceneObject&) override {}
  void TriggerStay(engine::SceneObject&) override {}
  void ApplyUpgrade() override;
  // Only a landmark below full takes a heal.
  bool CanGiveSomething() const override;
};

}  // namespace game
