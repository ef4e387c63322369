#pragma once
// The claw head: passes its animations' calls on to its grappler, and shows the level variant
// in which the claw never closes on anyone.
#include "engine/core/engine.h"

namespace engine {
class AnimationController;
}

namespace game {

class GrapplerController;

class ClawController : public engine::Component {
 public:
  static constexpr const char* kDisabledBool = "Disabled";

  engine::Ref<GrapplerController> controller;
  engine::Ref<engine::AnimationController> ClawAnimator;

  void OpenClawMouth();
  void CloseClawMouth();
  void DetectEnemies();
  void PullGrapplerBack();

  void OnEnable() override;
  void Describe(engine::Fields& f) override { f("controller", controller); }
  static void Operations(engine::OperationList& ops);
};

}  // namespace game
