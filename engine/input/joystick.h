#pragma once
// Joystick: the floating on-screen stick. It appears where the finger goes down (inside its
// own UIRect if it has one, anywhere otherwise, and never on UI that catches pointer input),
// follows the finger's offset from there, and reads zero when the finger lifts. The keyboard's
// arrows / WASD add to it. Axes are in -1..1; the stick's length never exceeds 1.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_service.h"

namespace engine {

class Joystick : public Component, public UIDrawable {
 public:
  // Full deflection at this distance from the centre, in canvas units.
  float radius = 150;
  // Deflections shorter than this fraction of the radius read as zero.
  float deadZone = 0.05f;
  // How far the drawn handle may leave the centre, as a fraction of the radius.
  float handleRange = 1;
  bool showWhileHeld = true;
  std::string backgroundPicture = "ring";
  std::string handlePicture = "circle";
  Color backgroundColor{1, 1, 1, 0.35f};
  Color handleColor{1, 1, 1, 0.8f};
  // Panels that take the whole screen (pause, win, a shop...): while any of them is shown the
  // stick is not drawn, even under a finger held from play, since a ring showing through a dim
  // overlay reads as a control of the panel. It still steers; the panels stop what it drives.
  std::vector<Ref<SceneObject>> coveringPanels;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  void OnEnable() override;
  void OnDisable() override;

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Axes() const { return axes_; }
  // The stick is held by the pointer right now.
  bool Active() const { return active_; }

  // Fed by the input state while sampling (screen pixels; canvasScale = pixels per unit).
  bool Begin(Vec2 screen, float canvasScale);
  void Drag(Vec2 screen, float canvasScale);
  void End();
  void SetKeyboard(Vec2 axes);

  void AddDrawItems(const UIRect* rect, DrawList& out) const override;
  // One of the covering panels is shown.
  bool Covered() const;

 private:
  void Recompute();
  bool active_ = false;
  Vec2 centre_{0, 0}, current_{0, 0};
  float scale_ = 1;
  Vec2 stick_{0, 0}, keyboard_{0, 0}, axes_{0, 0};
};

}  // namespace engine
