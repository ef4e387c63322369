#pragma once
// Moves an enemy a step straight toward its target each physics step and turns it smoothly
// about the vertical axis to face it. The states set the target and the speed; this knows
// nothing of roles.
//
// A straight walk into a fence, a wall or a crate would press against it for good (the wave
// behind it never clears), so an enemy that stops getting anywhere while it touches static
// geometry walks along it for a while, always to the same side of the same wall, and then tries
// the straight line again. The hero, who does not give way either, is walked round the same way
// once it has held the enemy up for a moment.
#include "engine/core/engine.h"

namespace engine {
class AnimationController;
}

namespace game {

class EnemyControlSettings;
class RigidbodyController;

class EnemyController : public engine::Component {
 public:
  const EnemyControlSettings* settings = nullptr;
  float SpeedMultiplier = 1;
  engine::Ref<engine::SceneObject> target;

  void OnCreate() override;
  void OnEnable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void GetMovementInfo();
  // One movement step; called from a physics step, so the frame time is the step's length.
  void EnemyControl();
  void Move();
  void Rotate();

  // A blow from outside (the claw pickup's push), in metres per second. The walk sets the body's
  // velocity each step, so it carries the blow on itself, fading as the body's drag would.
  void Push(const engine::Vec3& velocityChange);

  // What the last step saw, for the states and tests.
  engine::Vec3 Direction() const { return direction; }
  // True while the enemy walks along a wall instead of straight at its target.
  bool Detouring() const { return detourSide != 0; }
  // True while the enemy walks round the hero who stood in its way.
  bool PassingHero() const { return passSide != 0; }
  // True while the enemy slips past a hero who kept it at its side too long.
  bool SlippingPastHero() const { return slipLayer >= 0; }

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  engine::Ref<engine::AnimationController> enemyAnimator;
  float moveSpeed = 0;
  float turnSmoothTime = 0;
  engine::Ref<RigidbodyController> bodyHandler;
  engine::Vec3 direction{0, 0, 0};
  float directionLength = 0;
  float targetAngle = 0;
  float yAngle = 0;
  float currentVelocity = 0;
  engine::Quat turnedTo{0, 0, 0, 0};  // the rotation Rotate wrote last (none yet)

  // Where the target was when last read, and the stamp of its place then.
  engine::Vec3 TargetPosition(engine::SceneObject& goal);
  engine::Ref<engine::SceneObject> targetSeen;
  uint64_t targetStamp = 0;
  engine::Vec3 targetPosition{0, 0, 0};

  // Getting round static geometry: the way this step goes; the step asked for last time (its
  // unit direction and length) and how long the enemy has got almost nowhere; the wall it last
  // touched (its normal on the ground, pointing at the enemy, the contact point, its centre, how
  // far from that plane the wall kept the enemy's origin); the side it walks along it, how far from
  // the target the walk began and how long it has lasted.
  void FollowWall(const engine::Vec3& position, float dt);
  void Forget();
  engine::Vec3 Knock();
  engine::Vec3 heading{0, 0, 0};
  engine::Vec3 lastPosition{0, 0, 0};
  engine::Vec3 lastStepDirection{0, 0, 0};
  float lastStepLength = 0;
  bool stepWasted = false;  // the last step covered too little of what was asked
  float stalledTime = 0;
  bool wallKnown = false;
  engine::Vec3 wallNormal{0, 0, 0};
  engine::Vec3 wallPoint{0, 0, 0};
  engine::Vec3 wallCentre{0, 0, 0};
  float wallGap = 0;
  float detourSide = 0;   // +1 or -1 along the wall once chosen, 0 while walking straight
  float resumeSide = 0;   // the side a walk along this wall that timed out took
  float hitDistance = 0;  // from the target, where the first wall stopped the enemy
  float followTime = 0;

  // Getting round the hero: the hero it last touched, the side it passes on (+1 or -1 across the
  // line from the hero, 0 while walking straight) and how long the pass has lasted; how long the
  // hero has kept it at its side; while it slips past a hero who would not let it go, the layer
  // it had (else -1) and how long the slip has lasted.
  void WatchHero(const engine::Vec3& position, float dt);
  void PassHero(const engine::Vec3& fromHero, float dt);
  void EndSlip();
  void ForgetHero();
  engine::Ref<engine::SceneObject> hero;
  float passSide = 0;
  float passTime = 0;
  float heroNearTime = 0;
  int slipLayer = -1;
  float slipTime = 0;

  // The last blow as it was at `knockAt` (game time); zero once it has faded.
  engine::Vec3 knock{0, 0, 0};
  double knockAt = 0;
};

}  // namespace game
