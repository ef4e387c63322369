#pragma once
// One claw type's data: its size ladder (with the effect radius tied to it) and its reach
// ladder. One asset per claw type, shared by everything that names it; the two level fields
// change while a level is played.
#include <vector>

#include "engine/core/engine.h"

namespace game {

class UpgradeableObject : public engine::Asset {
 public:
  int currentSizeLevel = 0;
  int currentLengthLevel = 0;
  std::vector<float> effectRadius;
  std::vector<float> SizeList;
  std::vector<int> LengthList;

  // Raise a level by one unless it is already the highest; a raise moves the shared cost ladder.
  virtual void SizeUpgrade();
  virtual void LengthUpgrade();
  // What the claw does where it closes. The Default claw only reports a first grab to the
  // onboarding, and only in the variant where the claw grabs nobody.
  virtual void ApplyEffect(engine::Transform& efectPos);

  float GetEfectRadius() const;
  float GetSize() const;
  int GetLength() const;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
