#pragma once
// Where content gives the tuning (tuning.h): a TuningValues asset, and the SETTINGS object of the
// loading scene that holds the values in force. The object stays for the whole run; a later
// level's copy stays too, but the first one found is read.
#include "engine/core/asset.h"
#include "game/core/mono_singleton.h"
#include "game/core/tuning.h"

namespace game {

// The tuned values as a data asset, so one file holds the game's tuning and the SETTINGS
// object of the loading scene takes them at creation.
class TuningValues : public engine::Asset, public Tuning {
 public:
  void Describe(engine::Fields& f) override { DescribeTuning(f); }
  void Validate(engine::FieldProblems& problems) const override { ValidateTuning(problems); }
};

class SETTINGS : public MonoSingleton<SETTINGS>, public Tuning {
 public:
  static constexpr int kTargetFrameRate = 60;

  // Optional: values that replace the ones given on the object when it is created.
  const TuningValues* tuning = nullptr;

  void OnCreate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override { ValidateTuning(problems); }
};

}  // namespace game
