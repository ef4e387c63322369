/*
 * Turns steering and button taps into pointer events on the world's InputState. The down_ flag
 * records an open press, so HoldStick presses once and then only moves, and Lift releases once.
 * Walks take a unit direction from Toward, bend it in RoundTheLandmark, then drag the stick.
 */
#include "app/finger.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"

namespace app {

namespace {

// Where the finger goes down: low on the screen, inside the stick's area.
constexpr float kFingerX = 0.5f, kFingerY = 0.3f;
// Close enough to a pad's centre to stand still and let it work.
constexpr float kOnPad = 0.6f;

}  // namespace

void Finger::HoldStick(engine::Vec2 dir, float reach) {
  auto& input = world_.GetService<engine::InputState>();
  auto& ui = world_.GetService<engine::UiService>();
  engine::Vec2 screen = ui.ScreenSize();
  engine::Vec2 finger(screen.x * kFingerX, screen.y * kFingerY);
  if (!down_) {
    input.PointerDown(finger);
    down_ = true;
  }
  // The length of dir sets how far the stick is pulled: 0.25 drags a quarter of reach, so
  // normalizing here would lose slow walks.
  input.PointerMove(finger + dir * reach * ui.CanvasScale());
}

void Finger::Lift() {
  if (!down_) return;
  auto& input = world_.GetService<engine::InputState>();
  input.PointerUp(input.Position());
  down_ = false;
}

void Finger::StandOn(const engine::Vec3& at, const engine::Vec3& pad, float reach) {
  if (glm::length(Flat(pad) - Flat(at)) < kOnPad) {
    Lift();
    return;
  }
  HoldStick(RoundTheLandmark(at, Toward(at, pad)), reach);
}

bool Finger::TapButton(engine::SceneObject& object) {
  auto* button = object.Get<engine::UIButton>();
  auto* rect = object.Get<engine::UIRect>();
  if (!button || !button->interactable || !rect || !object.ActiveInHierarchy()) return false;
  auto& ui = world_.GetService<engine::UiService>();
  ui.Layout();
  engine::Vec2 centre = rect->GetScreenRect().Center();
  // Returning before Lift leaves a held stick undisturbed when the tap cannot land.
  if (ui.ButtonAt(centre) != button) return false;
  Lift();
  auto& input = world_.GetService<engine::InputState>();
  input.PointerDown(centre);
  input.PointerUp(centre);
  return true;
}

engine::Vec2 Flat(const engine::Vec3& v) {
  return {v.x, v.z};
}

engine::Vec2 Toward(const engine::Vec3& from, const engine::Vec3& to) {
  // The nudge keeps normalize from dividing by zero: coinciding points give (1, 0).
  return glm::normalize(Flat(to) - Flat(from) + engine::Vec2(1e-6f, 0));
}

engine::Vec2 RoundTheLandmark(const engine::Vec3& at, engine::Vec2 dir) {
  engine::Vec2 out = Flat(at);
  float d = glm::length(out);
  if (d >= kLandmarkBerth || d < 1e-3f) return dir;
  out /= d;
  if (glm::dot(dir, out) >= 0) return dir;
  engine::Vec2 side(-out.y, out.x);
  if (glm::dot(side, dir) < 0) side = -side;
  // Sideways outweighs the inward pull: at (3, 0) with dir (-1, 0), side is (0, 1) and the sum
  // (-0.5, 2), about (-0.24, 0.97) normalized.
  return glm::normalize(dir + side * 2.f + out * 0.5f);
}

}  // namespace app
