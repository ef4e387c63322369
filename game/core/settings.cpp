#include "game/core/settings.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace game {

void SETTINGS::OnCreate() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  // No duplicate check: a later level's copy stays as well, and readers get the first one found.
  engine::KeepAcrossLoads(object());
}

void SETTINGS::Describe(engine::Fields& f) {
  f("zombieSpeed", zombieSpeed);
  f("healedAllySpeed", healedAllySpeed);
  f("zombieDamagePower", zombieDamagePower);
  f("freezeDuration", freezeDuration);
  f("magnetDuration", magnetDuration);
  f("magnetPullPower", magnetPullPower);
}

void SETTINGS::Validate(engine::FieldProblems& problems) const {
  if (zombieSpeed < 0) problems.push_back({"zombieSpeed", "a speed cannot be negative"});
  if (healedAllySpeed < 0) problems.push_back({"healedAllySpeed", "a speed cannot be negative"});
  if (freezeDuration < 0) problems.push_back({"freezeDuration", "a duration cannot be negative"});
  if (magnetDuration < 0) problems.push_back({"magnetDuration", "a duration cannot be negative"});
}

}  // namespace game
