/*
 * Turns a finger's offset from where it went down into axes, and draws the stick under it.
 * Begin(), Drag(), End() and SetKeyboard() each store their input and call Recompute(), so the
 * axes are up to date whenever they are read. Finger and keyboard shares are kept apart and summed
 * there, which lets either change without disturbing the other. Drawing uses the raw finger
 * offset, not the axes.
 */
#include "engine/input/joystick.h"

#include "engine/core/live_list.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void Joystick::Describe(Fields& f) {
  f("radius", radius);
  f("deadZone", deadZone);
  f("handleRange", handleRange);
  f("showWhileHeld", showWhileHeld);
  f("backgroundPicture", backgroundPicture);
  f("handlePicture", handlePicture);
  f("backgroundColor", backgroundColor);
  f("handleColor", handleColor);
  f("coveringPanels", coveringPanels);
}

void Joystick::Validate(FieldProblems& problems) const {
  if (!(radius > 0)) problems.push_back({"radius", "the radius must be above 0"});
  if (!(deadZone >= 0 && deadZone < 1))
    problems.push_back({"deadZone", "the dead zone is a fraction of the radius, within 0..1"});
  if (!(handleRange >= 0))
    problems.push_back({"handleRange", "the handle range cannot be negative"});
  std::string reason;
  if (!Pictures::IsKnown(backgroundPicture, &reason))
    problems.push_back({"backgroundPicture", reason});
  if (!Pictures::IsKnown(handlePicture, &reason)) problems.push_back({"handlePicture", reason});
}

void Joystick::OnEnable() {
  // Listed for the input step, which samples the sticks every frame.
  world()->GetService<LiveList<Joystick>>().Add(*this);
  // A stick switched on again starts at rest and waits for a new press.
  End();
}

void Joystick::OnDisable() {
  End();
  // The input step feeds only enabled joysticks, so a key share left here would stay in the axes
  // while the stick is off.
  keyboard_ = {0, 0};
  Recompute();
}

bool Joystick::Begin(Vec2 screen, float canvasScale) {
  // With a rectangle of its own the stick only starts inside it (the lower part of the screen,
  // say); without one, anywhere the UI lets the press through.
  if (const UIRect* r = Get<UIRect>(); r && !r->Contains(screen)) return false;
  active_ = true;
  // Both points start at the press, so the deflection is zero until the finger moves.
  centre_ = current_ = screen;
  // A scale of zero or less becomes 1, which keeps the division in Recompute() valid.
  scale_ = canvasScale > 0 ? canvasScale : 1;
  Recompute();
  return true;
}

void Joystick::Drag(Vec2 screen, float canvasScale) {
  if (!active_) return;
  current_ = screen;
  scale_ = canvasScale > 0 ? canvasScale : 1;
  Recompute();
}

void Joystick::End() {
  active_ = false;
  Recompute();
}

void Joystick::SetKeyboard(Vec2 axes) {
  keyboard_ = axes;
  Recompute();
}

void Joystick::Recompute() {
  stick_ = {0, 0};
  if (active_ && radius > 0) {
    // Radius 150 at scale 2 means full deflection at 300 pixels, so a drag of 150 pixels reads
    // 0.5. Values past the dead zone are not rescaled: with 0.05 the stick steps from 0 straight
    // to 0.05.
    Vec2 d = (current_ - centre_) / (radius * scale_);
    float len = glm::length(d);
    if (len > 1)
      stick_ = d / len;
    else if (len >= deadZone)
      stick_ = d;
  }
  // The sum is limited again: a stick at (1, 0) with keys at (0, 1) gives about (0.71, 0.71).
  axes_ = stick_ + keyboard_;
  float len = glm::length(axes_);
  if (len > 1) axes_ /= len;
}

bool Joystick::Covered() const {
  for (const Ref<SceneObject>& panel : coveringPanels)
    if (const SceneObject* p = panel.Get(); p && p->ActiveInHierarchy()) return true;
  return false;
}

void Joystick::AddDrawItems(const UIRect*, DrawList& out) const {
  if (!active_ || !showWhileHeld || Covered()) return;
  float r = radius * scale_;
  DrawItem back;
  back.rect = {centre_ - Vec2(r), centre_ + Vec2(r)};
  back.pivot = centre_;
  back.color = backgroundColor;
  back.picture = backgroundPicture;
  back.source = &object();
  Vec2 offset = current_ - centre_;
  float reach = r * handleRange;
  // With r at 300 and a handle range of 1, a finger 450 pixels away draws the handle at 300, in
  // the same direction.
  if (glm::length(offset) > reach && glm::length(offset) > 0) offset *= reach / glm::length(offset);
  Vec2 handleCentre = centre_ + offset;
  float hr = r * 0.45f;
  // Copied before back is moved from below, so the handle shares its source object.
  DrawItem handle = back;
  handle.rect = {handleCentre - Vec2(hr), handleCentre + Vec2(hr)};
  handle.pivot = handleCentre;
  handle.color = handleColor;
  handle.picture = handlePicture;
  out.items.push_back(std::move(back));
  out.items.push_back(std::move(handle));
}

}  // namespace engine
