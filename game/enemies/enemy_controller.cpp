#include "game/enemies/enemy_controller.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/motion/animation_controller.h"
#include "engine/motion/smooth_damp.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_control_settings.h"
#include "game/enemies/rigidbody_controller.h"

namespace game {

namespace {
// Enemies stop within this distance of the target's origin, and stop turning within the second.
constexpr float kStopDistance = 1;
constexpr float kTurnDistance = 0.1f;

// A step that covers less than this share of what was asked counts as getting nowhere; this
// long of it against a wall starts a walk along the wall; this long of it while walking along
// turns to the other side (a dead end).
constexpr float kStalledShare = 0.25f;
constexpr float kStalledTime = 0.1f;
constexpr float kDeadEndTime = 1.0f;
// Contacts whose normal lies flatter than this on the ground are the floor, not a wall.
constexpr float kWallNormalMin = 0.7f;
// The walk along walls ends once the enemy is this much nearer its target than where the first
// wall stopped it and the way there is clear of the wall beside it; or when it is pushed this
// far off the wall; or after this long in any case (then the straight line is tried again).
constexpr float kLeaveCloser = 0.5f;
constexpr float kWallForget = 1.5f;
constexpr float kGiveUpTime = 12.0f;
// Getting this much closer to a wall's plane than the wall let the enemy means it has passed
// the wall's end: it turns the corner, keeping the wall on the same hand.
constexpr float kPastWall = 0.15f;
// Square on (the slide along the wall is shorter than this) the side comes from where the
// enemy stands on the wall (toward the nearer end), not from the slant. Walking along, the
// enemy leans into the wall by the second share, so that it keeps touching it and turns round
// its end.
constexpr float kSquareOnSlide = 0.35f;
constexpr float kLeanIn = 0.3f;
// A hero in the way holds a zombie this long (a player may block on purpose for a moment) before
// it walks round the hero's side; it goes back to the straight line once the hero no longer
// stands between it and its target, or after the give-up time in any case. A hero this far off
// is forgotten until it is touched again.
constexpr float kHeldByHeroTime = 2.0f;
constexpr float kHeroForget = 2.5f;
constexpr float kPassGiveUpTime = 6.0f;
// Square on, a zombie this close to the line through the hero takes the side it faces.
constexpr float kSquareOnPass = 0.05f;
// A hero who keeps a zombie at its side getting nowhere for this long in all, whatever the
// zombie tries (a hero who walks it into a wall or a corner and keeps pressing), is slipped
// past: the zombie stops touching the hero until it is this far from it, or for a few seconds at
// most. Within the touch distance (between the two centres) the hero counts as holding it.
constexpr float kSlipAfter = 8.0f;
constexpr float kHeroTouch = 1.2f;
constexpr float kSlipClear = 1.6f;
constexpr float kSlipLongest = 3.0f;
// A blow slower than this (metres per second) is over.
constexpr float kKnockSpent = 0.05f;

engine::Vec3 Flat(const engine::Vec3& v) {
  return {v.x, 0, v.z};
}

// Into [0, 360), as a heading read back out of a rotation comes. fmod gives back what is under a
// whole turn as it is, so most headings skip it.
float WrapDegrees(float d) {
  if (!(std::abs(d) < 360.f)) d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  return d >= 359.9995f ? 0.f : d;
}
}  // namespace

void EnemyController::Describe(engine::Fields& f) {
  f("settings", settings);
  f("SpeedMultiplier", SpeedMultiplier);
  f("target", target);
}

void EnemyController::Validate(engine::FieldProblems& problems) const {
  if (!settings) problems.push_back({"settings", "needs an EnemyControlSettings asset"});
}

void EnemyController::OnCreate() {
  bodyHandler = object().Get<RigidbodyController>();
  enemyAnimator = object().Get<engine::AnimationController>();
  GetMovementInfo();
}

void EnemyController::OnEnable() {
  knock = engine::Vec3(0);
  lastStepLength = 0;
  stalledTime = 0;
  wallKnown = false;
  detourSide = 0;
  resumeSide = 0;
  // A slip cut short by leaving play (the landmark hit, the pool) leaves the layer to the role
  // that comes next.
  slipLayer = -1;
  ForgetHero();
}

void EnemyController::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.other) return;
  // The hero does not give way to a zombie: it is remembered, and walked round should it hold
  // the zombie up. Other bodies (zombies, allies, the claw) move out of the way or are what the
  // enemy is after.
  if (collision.otherBody) {
    if (collision.other->object().layer() == kHeroLayer) hero = collision.other->object();
    return;
  }
  engine::Vec3 n = Flat(collision.normal);
  float len = glm::length(n);
  if (len < kWallNormalMin) return;
  n /= len;
  // While walking along a wall, one met across the way (an inside corner) is followed on with
  // the same hand; one that is not in the way changes nothing.
  if (wallKnown && glm::dot(heading, n) >= 0) return;
  if (detourSide == 0) resumeSide = 0;  // another wall: its own side
  wallKnown = true;
  wallNormal = n;
  wallPoint = collision.point;
  wallCentre = collision.other->transform().Position();
  wallGap = glm::dot(transform().Position() - wallPoint, wallNormal);
}

void EnemyController::Push(const engine::Vec3& velocityChange) {
  knock = Knock() + velocityChange;
  knockAt = engine::Time::Now();
}

engine::Vec3 EnemyController::Knock() {
  if (knock == engine::Vec3(0)) return knock;
  // The drag of the body: v *= 1 / (1 + drag * step) each step, close to exp(-drag * t). A blow
  // taken while the enemy did not walk (frozen, magnetised) has long faded when it walks again.
  float drag = bodyHandler ? bodyHandler->defaultDrag : 0;
  auto elapsed = static_cast<float>(engine::Time::Now() - knockAt);
  engine::Vec3 now = knock * std::exp(-drag * elapsed);
  if (glm::length(now) < kKnockSpent) knock = now = engine::Vec3(0);
  return now;
}

void EnemyController::GetMovementInfo() {
  if (!settings) return;
  moveSpeed = settings->speed;
  turnSmoothTime = settings->smoothTime;
}

void EnemyController::EnemyControl() {
  engine::SceneObject* goal = target.Get();
  direction = goal ? TargetPosition(*goal) - transform().Position() : engine::Vec3(0);
  directionLength = glm::length(direction);
  Move();
  Rotate();
}

engine::Vec3 EnemyController::TargetPosition(engine::SceneObject& goal) {
  // Targets mostly sit inside the landmark's tree, where reading the position multiplies the
  // matrices up the tree: it is read again only once the target, or one above it, has moved.
  uint64_t stamp = goal.transform().HierarchyStamp();
  if (!(target == targetSeen) || stamp != targetStamp) {
    targetSeen = target;
    targetStamp = stamp;
    targetPosition = goal.transform().Position();
  }
  return targetPosition;
}

void EnemyController::Move() {
  float length = directionLength;
  RigidbodyController* handler = bodyHandler.Get();
  if (length < kStopDistance || !settings || !handler) {
    lastStepLength = 0;
    return;
  }
  float dt = engine::Time::FrameTime();
  engine::Vec3 position = transform().Position();
  heading = direction / length;
  stepWasted = false;
  if (lastStepLength > 0) {
    float made = glm::dot(position - lastPosition, lastStepDirection);
    stepWasted = made < kStalledShare * lastStepLength;
    stalledTime = stepWasted ? stalledTime + dt : 0;
  }
  if (wallKnown) FollowWall(position, dt);
  if (hero) WatchHero(position, dt);
  float stepLength = settings->speed * SpeedMultiplier * dt;
  lastPosition = position;
  lastStepDirection = heading;
  lastStepLength = stepLength;
  engine::Vec3 step = heading * stepLength;
  if (knock != engine::Vec3(0)) step += Knock() * dt;
  handler->Body().MoveTo(position + step);
}

void EnemyController::Forget() {
  wallKnown = false;
  detourSide = 0;
  resumeSide = 0;
}

void EnemyController::FollowWall(const engine::Vec3& position, float dt) {
  float gap = glm::dot(position - wallPoint, wallNormal);
  engine::Vec3 want = Flat(heading);
  float distance = glm::length(Flat(direction));
  if (gap > kWallForget) return Forget();
  engine::Vec3 along(wallNormal.z, 0, -wallNormal.x);
  if (detourSide == 0) {
    if (glm::dot(want, wallNormal) >= 0) return Forget();  // not in the way
    // Sliding along by itself is fine; not along a wall whose walk timed out, where the slide
    // would take it back to the middle of a wall too long to get round in one walk.
    if (stalledTime < kStalledTime && resumeSide == 0) return;
    float slide = glm::dot(want, along);
    float fromCentre = glm::dot(position - wallCentre, along);
    if (resumeSide != 0)
      detourSide = resumeSide;
    else if (std::abs(slide) >= kSquareOnSlide)
      detourSide = slide > 0 ? 1.f : -1.f;
    else
      detourSide = fromCentre >= 0 ? 1.f : -1.f;
    hitDistance = distance;
    followTime = 0;
    stalledTime = 0;
  } else {
    followTime += dt;
    bool nearer = distance < hitDistance - kLeaveCloser && glm::dot(want, wallNormal) >= 0;
    if (nearer) return Forget();
    if (followTime > kGiveUpTime) {
      // The straight line again, the wall still known: should it still stand in the way (no new
      // contact comes while the enemy keeps touching it), the walk along it goes on the same way.
      resumeSide = detourSide;
      detourSide = 0;
      stalledTime = 0;
      return;
    }
    if (gap < wallGap - kPastWall) {
      // Round the end of the wall: the end face looks the way the enemy was walking.
      wallNormal = along * detourSide;
      wallPoint = position - wallNormal * wallGap;
      along = engine::Vec3(wallNormal.z, 0, -wallNormal.x);
    }
    if (stalledTime >= kDeadEndTime) {
      detourSide = -detourSide;
      stalledTime = 0;
    }
  }
  heading = glm::normalize(along * detourSide - wallNormal * kLeanIn);
}

void EnemyController::ForgetHero() {
  EndSlip();
  hero = nullptr;
  passSide = 0;
  heroNearTime = 0;
}

void EnemyController::EndSlip() {
  if (slipLayer < 0) return;
  // Only a layer this left stands: a role entered meanwhile has set its own.
  if (object().layer() == engine::Layers::ByName(kGrabbedLayerName)) object().SetLayer(slipLayer);
  slipLayer = -1;
}

void EnemyController::WatchHero(const engine::Vec3& position, float dt) {
  engine::SceneObject* h = hero.Get();
  if (!h || !h->ActiveInHierarchy()) return ForgetHero();
  engine::Vec3 away = Flat(position - h->transform().Position());
  float gap = glm::length(away);
  if (slipLayer >= 0) {
    slipTime += dt;
    if (gap > kSlipClear || slipTime > kSlipLongest) {
      EndSlip();
      heroNearTime = 0;
    }
    return;
  }
  if (gap > kHeroForget || gap < 1e-4f) return ForgetHero();
  // Steps that got somewhere (walking beside the hero, round it) do not count, nor undo the
  // count: a hero who presses the enemy into a corner lets it jostle now and then.
  if (gap >= kHeroTouch)
    heroNearTime = 0;
  else if (stepWasted)
    heroNearTime += dt;
  if (heroNearTime > kSlipAfter) {
    // The layer of a held catch touches neither the hero nor the crowd, only what stands fixed
    // (the landmark among it).
    int slip = engine::Layers::ByName(kGrabbedLayerName);
    if (slip >= 0) {
      slipLayer = object().layer();
      object().SetLayer(slip);
      slipTime = 0;
      passSide = 0;
      return;
    }
  }
  if (detourSide == 0) PassHero(away / gap, dt);
}

void EnemyController::PassHero(const engine::Vec3& n, float dt) {
  // `n` points from the hero toward the enemy.
  engine::Vec3 want = Flat(heading);
  engine::Vec3 along(n.z, 0, -n.x);
  if (glm::dot(want, n) >= 0) {  // the hero is not in the way (any more)
    passSide = 0;
    return;
  }
  if (passSide == 0) {
    if (stalledTime < kHeldByHeroTime) return;
    float slide = glm::dot(want, along);
    passSide = slide <= -kSquareOnPass ? -1.f : 1.f;
    passTime = 0;
    stalledTime = 0;
  } else {
    passTime += dt;
    if (passTime > kPassGiveUpTime) {
      passSide = 0;  // the straight line again; held up again, it passes again
      return;
    }
    // Hemmed in on this side (by the crowd, or the hero against something): the other one.
    if (stalledTime >= kDeadEndTime) {
      passSide = -passSide;
      stalledTime = 0;
    }
  }
  heading = along * passSide;
}

void EnemyController::Rotate() {
  if (directionLength < kTurnDistance) return;
  targetAngle = engine::HeadingDegrees(detourSide != 0 || passSide != 0 ? heading : direction);
  engine::Transform& t = transform();
  // The heading this controller gave it last step, unless something else has turned it since:
  // only then is it read back out of the rotation (that round trip through Euler angles, every
  // step for every zombie, cost a crowd more than its walk).
  float current = t.Rotation() == turnedTo ? WrapDegrees(yAngle) : t.EulerAngles().y;
  float smoothTime = moveSpeed > 0 ? turnSmoothTime / moveSpeed : 0;
  yAngle = engine::SmoothDampAngle(current, targetAngle, currentVelocity, smoothTime,
                                   engine::kNoSpeedLimit, engine::Time::FrameTime());
  // A turn about the vertical alone: the same rotation as EulerDegrees({0, yAngle, 0}).
  t.SetRotation(glm::angleAxis(yAngle * engine::kDegToRad, engine::Vec3(0, 1, 0)));
  turnedTo = t.Rotation();
}

}  // namespace game
