#pragma once
// The claw's cycle: throw, slow to a stop at the reach the length level allows, close, pull
// back, let the hero walk again, cool down. The held zombies stay on the shut claw until it is
// released (the hospital, the next throw).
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
class Detector;

class DefaultGrappler : public engine::Component, public IGrappler {
 public:
  // The claw head's state in which it is shut, on its first layer.
  static constexpr const char* kClawClosedState = "Claw_Closed";
  // How long the arm takes to come back before the hero may walk again.
  static constexpr float kPullBackSeconds = 0.5f;

  std::vector<engine::Ref<EnemyStateMachine>> grabbedEnemies;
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
  engine::Ref<game::Detector> detectorRespond;

  std::vector<engine::Ref<EnemyStateMachine>>& GrabbedEnemies() override { return grabbedEnemies; }
  void SetGrabbedEnemies(std::vector<engine::Ref<EnemyStateMachine>> enemies) override {
    grabbedEnemies = std::move(enemies);
  }
  engine::Transform* Detector() const override;
  float GrabRadius() const override { return grabRadius; }
  void SetGrabRadius(float radius) override { grabRadius = radius; }
  engine::SceneObject* Claw() const override { return claw.Get(); }

  void Throw() override;
  void Pull(bool check) override;
  void Pull() { Pull(true); }
  void Release() override;
  void Grab() override;
  void FreezeGrappler() override;
  void HandleGrabbedEnemies() override;
  void ForceRelease() override;
  std::vector<engine::Ref<EnemyStateMachine>> DetectGrabbedEnemies() override;

  engine::Routine StartThrowing();
  engine::Routine PullBackRoutine(float waitTime);
  engine::Routine EnableMovement();

  // A pull-back has started for the throw under way.
  bool PullingBack() const { return pulling; }

  void OnDisable() override;
  void Describe(engine::Fields& f) override;

 private:
  engine::AnimationController* ClawAnimator() const;
  bool GrabDisabledLevel() const;
  bool pulling = false;
};

}  // namespace game
