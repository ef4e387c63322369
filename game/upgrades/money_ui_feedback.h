#pragma once
// One screen coin: each time the money panel hands it out it flies from where it was shown to
// the panel at the coin counter, turning upright on the way, and goes back to the panel's ring.
#include "engine/core/engine.h"
#include "engine/motion/tween.h"

namespace game {

class MoneyUIFeedback : public engine::Component {
 public:
  static constexpr int kTweenCapacity = 2000;
  static constexpr int kSequenceCapacity = 250;

  engine::Ref<engine::SceneObject> MoneyPanel;
  engine::TweenSequence MoneySequence;
  bool isStarted = false;
  float goingUpTime = 0.8f;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrameUpdate() override;
  void MoveCoinToUIPanel();
  void CompleteFunc();

  void Describe(engine::Fields& f) override;
};

}  // namespace game
