/*
 * Watches the landmark's health and the game state each frame, turning a drop in health into an
 * edge flash with a shake, and a lost level into a lasting fall. Each effect runs on its own age:
 * -1 means not running, otherwise it is the seconds since it began. OnStart has to record the rest
 * pose first, because Pose works from it.
 */
#include "game/ui/landmark_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_image.h"
#include "game/core/game_manager.h"
#include "game/landmark/base_structure.h"
#include "game/ui/reduce_motion.h"

namespace game {

void LandmarkFeedback::Describe(engine::Fields& f) {
  f("landmark", landmark);
  f("parts", parts);
  f("edges", edges);
  f("flashSeconds", flashSeconds);
  f("flashAlpha", flashAlpha);
  f("shakeSeconds", shakeSeconds);
  f("shakeAmplitude", shakeAmplitude);
  f("crumbleSeconds", crumbleSeconds);
  f("crumbleDepth", crumbleDepth);
  f("crumbleLean", crumbleLean);
}

void LandmarkFeedback::Validate(engine::FieldProblems& problems) const {
  // The three durations are divisors in OnLateFrameUpdate, so none may be zero.
  if (flashSeconds <= 0) problems.push_back({"flashSeconds", "must be above 0"});
  if (shakeSeconds <= 0) problems.push_back({"shakeSeconds", "must be above 0"});
  if (crumbleSeconds <= 0) problems.push_back({"crumbleSeconds", "must be above 0"});
}

void LandmarkFeedback::OnStart() {
  rest_.clear();
  restRotation_.clear();
  // A missing part still gets a placeholder, so that rest_[i] and restRotation_[i] keep matching
  // parts[i].
  for (const auto& p : parts) {
    const engine::SceneObject* o = p.Get();
    rest_.push_back(o ? o->transform().LocalPosition() : engine::Vec3(0));
    restRotation_.push_back(o ? o->transform().LocalRotation() : engine::Quat(1, 0, 0, 0));
  }
  SetEdges(0);
  if (BaseStructure* b = landmark.Get()) last_ = b->CurrentHealth();
}

void LandmarkFeedback::SetEdges(float alpha) {
  for (const auto& e : edges)
    if (engine::UIImage* image = e.Get()) {
      engine::Color c = image->color;
      c.a = alpha;
      image->SetColor(c);
    }
}

// Offset and lean are measured from the rest pose, not the current one, so calls do not add up and
// a zero offset and lean put the tower back.
void LandmarkFeedback::Pose(engine::Vec3 offset, float lean) {
  engine::Quat tilt = engine::EulerDegrees(engine::Vec3(0, 0, lean));
  for (size_t i = 0; i < parts.size() && i < rest_.size(); ++i)
    if (engine::SceneObject* o = parts[i].Get()) {
      // Leaning about the tower's foot: each part swings out with its height.
      engine::Vec3 p = tilt * rest_[i];
      o->transform().SetLocalPosition(p + offset);
      o->transform().SetLocalRotation(tilt * restRotation_[i]);
    }
}

void LandmarkFeedback::Hit() {
  if (ReduceMotion() || lost_) return;
  flashAge_ = 0;
  shakeAge_ = 0;
}

void LandmarkFeedback::Crumble() {
  if (lost_) return;
  lost_ = true;
  // Shake and crumble move the same parts, so the shake gives way; a flash already begun still
  // fades out.
  shakeAge_ = -1;
  if (ReduceMotion()) return;
  crumbleAge_ = 0;
}

void LandmarkFeedback::OnLateFrameUpdate() {
  if (BaseStructure* b = landmark.Get()) {
    float now = b->CurrentHealth();
    // last_ is -1 until health has been read once, so the first reading never counts as a hit.
    if (last_ >= 0 && now < last_) Hit();
    last_ = now;
  }
  if (!lost_ && GameManager::GameState() == GameState::fail) Crumble();

  float dt = engine::Time::UnscaledFrameTime();
  if (flashAge_ >= 0) {
    flashAge_ += dt;
    float life = flashAge_ / flashSeconds;
    if (life >= 1) {
      flashAge_ = -1;
      SetEdges(0);
    } else {
      SetEdges(flashAlpha * (1 - life));
    }
  }
  if (crumbleAge_ >= 0) {
    // The age stops at crumbleSeconds instead of returning to -1, so the tower stays down. With
    // the defaults, 0.6 s gives t = 0.5 and fall = 0.25: 1.25 m down, leaning 4.5 degrees.
    crumbleAge_ = std::min(crumbleAge_ + dt, crumbleSeconds);
    float t = crumbleAge_ / crumbleSeconds;
    float fall = t * t;
    // A tremble first, then the fall.
    float tremble = (1 - t) * 0.08f * std::sin(crumbleAge_ * 70);
    Pose(engine::Vec3(tremble, -crumbleDepth * fall, 0), crumbleLean * fall);
  } else if (shakeAge_ >= 0) {
    shakeAge_ += dt;
    float life = shakeAge_ / shakeSeconds;
    if (life >= 1) {
      shakeAge_ = -1;
      Pose(engine::Vec3(0), 0);
    } else {
      float a = shakeAmplitude * (1 - life);
      Pose(engine::Vec3(std::sin(shakeAge_ * 90) * a, 0, std::cos(shakeAge_ * 71) * a), 0);
    }
  }
}

}  // namespace game
