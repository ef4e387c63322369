#pragma once
// Answers a cleared wave: the display scales in, holds, scales out, and then the level is either
// won (every wave has spawned) or the next countdown starts. This is where a level is won, and
// only a level that was not lost first.
#include "engine/core/engine.h"
#include "engine/motion/ease.h"

namespace game {

class WaveTransition : public engine::Component {
 public:
  float appearTime = 1.0f;  // seconds fully shown
  float openTime = 0.3f;    // seconds of the scale-in
  float closeTime = 0.3f;   // seconds of the scale-out
  engine::Ease openEase = engine::Ease::OutBack;
  engine::Ease closeEase = engine::Ease::InBack;
  // A transition is playing; it ends with its routine, which ends with this object's activity.
  bool transitioning = false;

  void OnEnable() override;
  void OnDisable() override;
  // Starts the transition unless one is playing: two would each start a countdown.
  void HandleWaveClear();
  engine::Routine TransitionToNextWave();

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
