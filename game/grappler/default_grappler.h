#pragma once
// The claw's cycle: throw, slow to a stop at the reach the length level allows, close, pull
// back, let the hero walk again, cool down. The held zombies stay on the shut claw until it is
// released (the hospital, the next throw).
//
// The cycle runs through the animations in content and back into code:
//   tap -> GrapplerController::ThrowGrappler -> Throw: opens a shut claw (ForceRelease), stops
//     the hero, sets the arm's "Throw" trigger (animations/grappler_controller.json).
//   animations/grappler_throw.json calls CheckMaxLength(1, 2, ...) at its reach checkpoints; at
//     the length level's one, FreezeGrappler sets the claw head's "Close" trigger
//     (animations/claw_controller.json) and slows the arm to a stop, then Pull.
//   animations/claw_close.json calls ClawController::DetectEnemies ->
//     GrapplerController::GrabEnemiesInReach: each zombie FindEnemiesInReach returns is listed by
//     the GrabManager and enters its grabbed state (EnemyGrab), which hangs it on the grab point.
//   Pull sets the arm's "Pull" trigger; after kPullBackSeconds HandleGrabbedEnemies opens an
//     empty claw (Release), gives the hero back and starts the cooldown.
//   Release ("Open" on the claw head) empties the GrabManager: each zombie walks again, and
//     leaving the grabbed state sets it down and detaches it.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/grappler/i_grappler.h"

namespace engine {
class AnimationController;
class Body;
class ParticleEffect;
}  // namespace engine

namespace game {

class GrapplerController;
class GrapplerCoolDownHandler;
class PlayerController;

class DefaultGrappler : public engine::Component, public IGrappler {
 public:
  // The claw head's state in which it is shut, on its first layer.
  static constexpr const char* kClawClosedState = "Claw_Closed";
  // How long the arm takes to come back before the hero may walk again.
  static constexpr float kPullBackSeconds = 0.5f;

  // What the last FindEnemiesInReach found: an empty catch opens the claw at the end of the pull.
  EnemyList caught;
  float grabRadius = 5;
  engine::Ref<engine::SceneObject> claw;
  engine::Ref<engine::AnimationController> grapplerAnimator;
  engine::Ref<PlayerController> playerController;
  engine::Ref<engine::SceneObject> detector;
  std::string grapplerThrowTrigger = "Throw";
  std::string grapplerIdleTrigger = "Pull";
  std::string clawReleaseTrigger = "Open";
  std::string clawGrabTrigger = "Close";
  engine::Ref<GrapplerCoolDownHandler> cdRespond;
  engine::Ref<GrapplerController> grapplerController;
  float slowDownDuration = 0.5f;
  std::vector<engine::Ref<engine::SceneObject>> Colliders;
  engine::Ref<engine::ParticleEffect> Particle;
  std::vector<engine::Ref<engine::Body>> colliderBodies;
  bool throwed = false;

  engine::Transform* Detector() const override;
  engine::SceneObject* Footing() const override;
  engine::SceneObject* Claw() const override { return claw.Get(); }

  void Throw() override;
  void Pull(bool check) override;
  void Pull() { Pull(true); }
  void Release() override;
  void Grab() override;
  void FreezeGrappler() override;
  void HandleGrabbedEnemies() override;
  void ForceRelease() override;
  const EnemyList& FindEnemiesInReach() override;

  engine::Routine StartThrowing();
  engine::Routine PullBackRoutine(float waitTime);
  engine::Routine EnableMovement();

  // A pull-back has started for the throw under way.
  bool PullingBack() const { return pulling; }

  void OnCreate() override;
  void OnDisable() override;
  void Describe(engine::Fields& f) override;

 private:
  engine::AnimationController* ClawAnimator() const;
  bool GrabDisabledLevel() const;
  bool pulling = false;
  // The zombies the throw under way let go as it started: it does not catch them again.
  EnemyList letGo;
};

}  // namespace game
