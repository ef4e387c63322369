/*
 * Lists the tuning fields for content, checks their limits and picks the record play reads. A
 * field added to Tuning must also be listed here before content can set it.
 */
#include "game/core/tuning.h"

#include "game/core/settings.h"

namespace game {

void Tuning::DescribeTuning(engine::Fields& f) {
  f("zombieSpeed", zombieSpeed);
  f("healedAllySpeed", healedAllySpeed);
  f("zombieDamagePower", zombieDamagePower);
  f("freezeDuration", freezeDuration);
  f("magnetDuration", magnetDuration);
  f("magnetPullPower", magnetPullPower);
}

// Zero passes, and one call can report several fields because no check ends the others.
void Tuning::ValidateTuning(engine::FieldProblems& problems) const {
  if (zombieSpeed < 0) problems.push_back({"zombieSpeed", "a speed cannot be negative"});
  if (healedAllySpeed < 0) problems.push_back({"healedAllySpeed", "a speed cannot be negative"});
  if (freezeDuration < 0) problems.push_back({"freezeDuration", "a duration cannot be negative"});
  if (magnetDuration < 0) problems.push_back({"magnetDuration", "a duration cannot be negative"});
}

// Returns a copy, so later changes to SETTINGS show only in the next call.
Tuning Tuning::Current() {
  const SETTINGS* settings = SETTINGS::Instance();
  return settings ? static_cast<const Tuning&>(*settings) : Tuning{};
}

}  // namespace game
