#pragma once
// "WAVE 2" for a moment when a wave is cleared (not the last one: the win panel says that), over
// the wave display's own "Wave cleared!", so the two read as one line. It pops in with a little
// overshoot, or simply shows with reduce motion.
#include "engine/core/engine.h"

namespace engine {
class UIText;
}

namespace game {

class WaveBanner : public engine::Component {
 public:
  engine::Ref<engine::UIText> text;
  float seconds = 1.4f;
  float popSeconds = 0.2f;

  void WaveCleared();
  bool Shown() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  float age_ = -1;
};

}  // namespace game
