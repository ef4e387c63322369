#pragma once
// The game's tuning values: one record, described and checked once. Content gives them in a
// TuningValues asset or on the loading scene's SETTINGS object (settings.h); play reads them
// through Tuning::Current() at the moment it needs them.
#include "engine/core/fields.h"

namespace game {

struct Tuning {
  float zombieSpeed = 1.0f;
  float healedAllySpeed = 1.0f;
  float zombieDamagePower = 1.0f;
  float freezeDuration = 4.0f;  // seconds
  float magnetDuration = 2.0f;  // seconds. Waiting for: the Magnet claw's electric ball.
  float magnetPullPower = 1.0f;

  // The fields as content names them, at the level of the object that holds the record.
  void DescribeTuning(engine::Fields& f);
  void ValidateTuning(engine::FieldProblems& problems) const;

  // The values in force: the first SETTINGS object's, or the defaults in a scene without one (a
  // test bench, a sandbox).
  static Tuning Current();
};

}  // namespace game
