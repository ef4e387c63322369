#include "game/core/settings.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace game {

namespace {

// One description and one check for both holders of the values.
template <class V>
void DescribeValues(V& v, engine::Fields& f) {
  f("zombieSpeed", v.zombieSpeed);
  f("healedAllySpeed", v.healedAllySpeed);
  f("zombieDamagePower", v.zombieDamagePower);
  f("freezeDuration", v.freezeDuration);
  f("magnetDuration", v.magnetDuration);
  f("magnetPullPower", v.magnetPullPower);
}

template <class V>
void ValidateValues(const V& v, engine::FieldProblems& problems) {
  if (v.zombieSpeed < 0) problems.push_back({"zombieSpeed", "a speed cannot be negative"});
  if (v.healedAllySpeed < 0) problems.push_back({"healedAllySpeed", "a speed cannot be negative"});
  if (v.freezeDuration < 0) problems.push_back({"freezeDuration", "a duration cannot be negative"});
  if (v.magnetDuration < 0) problems.push_back({"magnetDuration", "a duration cannot be negative"});
}

}  // namespace

void TuningValues::Describe(engine::Fields& f) {
  DescribeValues(*this, f);
}

void TuningValues::Validate(engine::FieldProblems& problems) const {
  ValidateValues(*this, problems);
}

void SETTINGS::OnCreate() {
  if (tuning) {
    zombieSpeed = tuning->zombieSpeed;
    healedAllySpeed = tuning->healedAllySpeed;
    zombieDamagePower = tuning->zombieDamagePower;
    freezeDuration = tuning->freezeDuration;
    magnetDuration = tuning->magnetDuration;
    magnetPullPower = tuning->magnetPullPower;
  }
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  // No duplicate check: a later level's copy stays as well, and readers get the first one found.
  engine::KeepAcrossLoads(object());
}

void SETTINGS::Describe(engine::Fields& f) {
  DescribeValues(*this, f);
  f("tuning", tuning);
}

void SETTINGS::Validate(engine::FieldProblems& problems) const {
  ValidateValues(*this, problems);
}

}  // namespace game
