#pragma once
// The tuning values, read directly by whoever needs them at the moment they need them. The object
// stays for the whole run; a later level's copy stays too, but the first one found is read.
#include "engine/core/asset.h"
#include "game/core/mono_singleton.h"

namespace game {

// The tuned values as a data asset, so one file holds the game's tuning and the SETTINGS
// object of the loading scene takes them at creation.
class TuningValues : public engine::Asset {
 public:
  float zombieSpeed = 1.0f;
  float healedAllySpeed = 1.0f;
  float zombieDamagePower = 1.0f;
  float freezeDuration = 4.0f;
  float magnetDuration = 2.0f;
  float magnetPullPower = 1.0f;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

class SETTINGS : public MonoSingleton<SETTINGS> {
 public:
  static constexpr int kTargetFrameRate = 60;

  float zombieSpeed = 1.0f;
  float healedAllySpeed = 1.0f;
  float zombieDamagePower = 1.0f;
  float freezeDuration = 4.0f;  // seconds
  float magnetDuration = 2.0f;  // seconds
  float magnetPullPower = 1.0f;
  // Optional: values that replace the ones above when the object is created.
  const TuningValues* tuning = nullptr;

  void OnCreate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
