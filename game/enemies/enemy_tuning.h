#pragma once
// The tuning values the enemy states read, taken from the level's SETTINGS at the moment they
// are needed; a scene without one (a test bench, a sandbox) plays with the default values.
#include "game/core/settings.h"

namespace game {

struct EnemyTuning {
  float zombieSpeed = 1;
  float zombieDamagePower = 1;
  float freezeDuration = 4;
  float magnetPullPower = 1;

  static EnemyTuning Current() {
    EnemyTuning t;
    if (const SETTINGS* s = SETTINGS::Instance()) {
      t.zombieSpeed = s->zombieSpeed;
      t.zombieDamagePower = s->zombieDamagePower;
      t.freezeDuration = s->freezeDuration;
      t.magnetPullPower = s->magnetPullPower;
    }
    return t;
  }
};

}  // namespace game
