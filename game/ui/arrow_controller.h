#pragma once
// The guide line of the onboarding: from the object carrying this (the hero) to the hospital or
// a station. The line object, tagged "ArrowLine", holds two control points under its child 0:
// the far one (CP1) is placed at the target, the near one (CP2) follows the carrier. What draws
// the line between them is the line's own (GuideLine).
#include "engine/core/engine.h"

namespace game {

class ArrowController : public engine::Component {
 public:
  static constexpr const char* kArrowLineTag = "ArrowLine";
  // The hospital's line ends this far beyond it along the world's forward axis, past its door.
  static constexpr float kHospitalReach = 6.5f;

  engine::Ref<engine::SceneObject> ArrowLine;
  engine::Ref<engine::SceneObject> TargetObject;
  engine::Ref<engine::SceneObject> CP1;
  engine::Ref<engine::SceneObject> CP2;
  bool canFollow = false;
  float posY = 0.75f;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnPhysicsStep() override;

  void LookAtHospital();
  void LookAtUpgrade();
  void LookAtClawChange();
  void CloseArrow();

 private:
  // The line and its control points, looked up until found.
  bool FindLine();
  void LookAt(engine::SceneObject* target, float beyond);
};

}  // namespace game
