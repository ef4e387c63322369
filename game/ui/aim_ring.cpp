#include "game/ui/aim_ring.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/mesh_renderer.h"
#include "engine/input/input.h"
#include "engine/motion/animation_controller.h"
#include "game/core/game_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/grappler/overlap_sphere_enemy_detector.h"

namespace game {

namespace {

constexpr const char* kReachCheckpoint = "CheckMaxLength";

// The clip the arm plays when thrown: the state its throw trigger leads to.
const engine::AnimationClip* ThrowClip(const DefaultGrappler& claw) {
  const engine::AnimationController* arm = claw.grapplerAnimator.Get();
  if (!arm || !arm->graph) return nullptr;
  for (const engine::GraphLayer& layer : arm->graph->layers)
    for (const engine::GraphState& state : layer.states)
      for (const engine::GraphTransition& t : state.transitions) {
        if (t.trigger != claw.grapplerThrowTrigger) continue;
        for (const engine::GraphState& target : layer.states)
          if (target.name == t.to) return target.clip;
      }
  return nullptr;
}

// Clip time the arm still covers after its reach checkpoint: its speed falls linearly to zero
// over `slowDown` seconds, and the look for zombies comes `lookAfter` seconds into that.
float TravelWhileSlowing(float lookAfter, float slowDown) {
  if (slowDown <= 0) return 0;
  float t = std::min(lookAfter, slowDown);
  return t - t * t / (2 * slowDown);
}

bool GrabsNobody() {
  GameManager* game = GameManager::Instance();
  return game && game->GameType == GameType::GrabDisabled;
}

}  // namespace

float AimRing::GrabRadius(const DefaultGrappler& claw) {
  float scale = claw.grapplerController ? claw.grapplerController->scaleLevel : 1.f;
  return claw.grabRadius * scale;
}

std::optional<engine::Vec3> AimRing::PredictedGrabPoint(const DefaultGrappler& claw) const {
  return PredictedGrabPoint(claw,
                            claw.grapplerController ? claw.grapplerController->lengthLevel : 1);
}

std::optional<float> AimRing::ReachAt(const DefaultGrappler& claw, int lengthLevel) const {
  // From the clip alone, whatever pose the arm is in now: how far out from its rest the claw
  // shoots before it shuts.
  const engine::AnimationClip* clip = ThrowClip(claw);
  const engine::SceneObject* headObject = claw.claw.Get();
  const engine::AnimationController* arm = claw.grapplerAnimator.Get();
  if (!clip || !headObject || !arm) return std::nullopt;
  const engine::Transform* mount = headObject->transform().Parent();
  const engine::Transform& armRoot = arm->object().transform();
  float stop = ShutTime(claw, *clip, lengthLevel);
  for (const engine::AnimationCurve& curve : clip->curves)
    if (curve.property == engine::CurveProperty::Position && armRoot.Find(curve.path) == mount)
      return glm::length(curve.Evaluate(stop) - curve.Evaluate(0));
  return std::nullopt;
}

float AimRing::ShutTime(const DefaultGrappler& claw, const engine::AnimationClip& clip,
                        int lengthLevel) const {
  // The arm stops at the checkpoint of its reach level; past the last one it runs the whole
  // clip out.
  for (const engine::AnimationEvent& e : clip.events)
    if (e.operation == kReachCheckpoint && e.intArg == lengthLevel) {
      // A claw that grabs shuts at once and looks when its close clip says; one that grabs
      // nobody looks for its effect once the arm has stopped.
      float lookAfter = GrabsNobody() ? claw.slowDownDuration : closeSeconds;
      return std::min(e.time + TravelWhileSlowing(lookAfter, claw.slowDownDuration), clip.Length());
    }
  return clip.Length();
}

std::optional<engine::Vec3> AimRing::PredictedGrabPoint(const DefaultGrappler& claw,
                                                        int lengthLevel) const {
  const engine::AnimationClip* clip = ThrowClip(claw);
  const engine::Transform* point = claw.Detector();
  const engine::SceneObject* headObject = claw.claw.Get();
  const engine::AnimationController* arm = claw.grapplerAnimator.Get();
  if (!clip || !point || !headObject || !arm || claw.throwed) return std::nullopt;
  const engine::Transform* mount = headObject->transform().Parent();
  if (!mount) return std::nullopt;

  float stop = ShutTime(claw, *clip, lengthLevel);

  const engine::Transform& armRoot = arm->object().transform();
  for (const engine::AnimationCurve& curve : clip->curves) {
    if (curve.property != engine::CurveProperty::Position) continue;
    if (armRoot.Find(curve.path) != mount) continue;
    engine::Vec3 shift = curve.Evaluate(stop) - mount->LocalPosition();
    const engine::Transform* frame = mount->Parent();
    engine::Vec3 world = frame ? frame->TransformDirection(shift) : shift;
    return point->Position() + world;
  }
  return std::nullopt;
}

DefaultGrappler* AimRing::ActiveClaw() const {
  for (const auto& ref : claws)
    if (DefaultGrappler* claw = ref.Get(); claw && claw->IsActiveAndEnabled()) return claw;
  return nullptr;
}

bool AimRing::MayThrow(const DefaultGrappler& claw) const {
  GameState state = GameManager::GameState();
  if (state == GameState::win || state == GameState::fail) return false;
  const GrapplerController* controller = claw.grapplerController.Get();
  return !(controller && !controller->CanThrow()) && !claw.throwed;
}

bool AimRing::Ready(const DefaultGrappler& claw) {
  const GrapplerCoolDownHandler* cooldown = claw.cdRespond.Get();
  return !(cooldown && cooldown->onCoolDown);
}

void AimRing::OnCreate() {
  marks_.clear();
  marks_.reserve(static_cast<size_t>(markCount));
  found_.reserve(64);
  marked_.reserve(static_cast<size_t>(markCount));
  if (mark.root)
    for (int i = 0; i < markCount; ++i) {
      engine::SceneObject& copy = engine::CreateCopy(mark, &transform());
      copy.SetActive(false);
      marks_.push_back(&copy);
    }
  Hide();
}

void AimRing::Hide() {
  shown_ = nullptr;
  marked_.clear();
  if (engine::MeshRenderer* r = ring.Get()) r->visible = false;
  for (auto& m : marks_)
    if (engine::SceneObject* o = m.Get(); o && o->ActiveSelf()) o->SetActive(false);
}

void AimRing::OnLateFrameUpdate() {
  DefaultGrappler* claw = ActiveClaw();
  bool aiming =
      claw && engine::Pointer::Held() && !engine::Pointer::PressOverUI() && MayThrow(*claw);
  std::optional<engine::Vec3> at = aiming ? PredictedGrabPoint(*claw) : std::nullopt;
  if (!at) {
    Hide();
    return;
  }
  shown_ = claw;
  float radius = GrabRadius(*claw);
  if (engine::MeshRenderer* r = ring.Get()) {
    r->visible = true;
    // Steering through the cooldown still shows where the next throw goes, paler.
    r->SetColor(Ready(*claw) ? readyColor : coolingColor);
    r->transform().SetPosition(engine::Vec3(at->x, groundHeight, at->z));
    r->transform().SetLocalScale(engine::Vec3(radius, 1, radius));
  }

  // The same query the claw makes when it shuts, so the marks are the catch it would bring.
  marked_.clear();
  if (!GrabsNobody()) {
    OverlapSphereEnemyDetector::GetEnemies(radius, *at, found_);
    for (const auto& ref : found_)
      if (ref && std::find(marked_.begin(), marked_.end(), ref) == marked_.end() &&
          marked_.size() < marks_.size())
        marked_.push_back(ref);
  }
  for (size_t i = 0; i < marks_.size(); ++i) {
    engine::SceneObject* m = marks_[i].Get();
    if (!m) continue;
    if (i >= marked_.size()) {
      if (m->ActiveSelf()) m->SetActive(false);
      continue;
    }
    engine::Vec3 feet = marked_[i]->transform().Position();
    m->transform().SetPosition(engine::Vec3(feet.x, groundHeight, feet.z));
    if (!m->ActiveSelf()) m->SetActive(true);
  }
}

void AimRing::Describe(engine::Fields& f) {
  f("claws", claws);
  f("ring", ring);
  f("mark", mark);
  f("markCount", markCount);
  f("readyColor", readyColor);
  f("coolingColor", coolingColor);
  f("closeSeconds", closeSeconds);
  f("groundHeight", groundHeight);
}

void AimRing::Validate(engine::FieldProblems& problems) const {
  if (markCount < 0 || markCount > 256) problems.push_back({"markCount", "must be within 0..256"});
  if (closeSeconds < 0) problems.push_back({"closeSeconds", "must not be negative"});
}

}  // namespace game
