#pragma once
// What a zombie or a heal pickup needs of the landmark it touches.
namespace game {

class IBaseStructure {
 public:
  virtual ~IBaseStructure() = default;
  virtual float CurrentHealth() const = 0;
  virtual void SetCurrentHealth(float value) = 0;
  virtual void GetDamage(float damage) = 0;
  virtual void GetHeal(float healAmount) = 0;
  // Whether a heal would give it anything now (it refuses one at full durability).
  virtual bool TakesHeal() const = 0;
};

}  // namespace game
