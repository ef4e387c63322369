/*
 * Times the pause between throws and shows it on a circle. StartCoolDownProcess runs a routine
 * that sets onCoolDown, adds up frame time and clears the flag at the end, while EnterCD and
 * ExitCD set and clear the same flag with no timer. cooling_ marks the timed run alone, which lets
 * OnDisable tell the two apart.
 */
#include "game/grappler/grappler_cool_down_handler.h"

#include "engine/ui/ui_image.h"

namespace game {

void GrapplerCoolDownHandler::SetCircleColor(const engine::Color32& color) {
  if (engine::UIImage* circle = coolDownCircle.Get()) circle->SetColor(color.ToColor());
}

void GrapplerCoolDownHandler::StartCoolDownProcess() {
  StopRoutine(running);
  running = StartRoutine(CoolingDown());
}

void GrapplerCoolDownHandler::OnDisable() {
  // A hold set by EnterCD alone is left as it is.
  if (!cooling_) return;
  // Left set, the flag would refuse every throw of this claw once it is switched on again.
  cooling_ = false;
  onCoolDown = false;
  SetCircleColor(CDCompletedColor);
  if (engine::UIImage* circle = coolDownCircle.Get()) circle->SetFillAmount(1);
}

engine::Routine GrapplerCoolDownHandler::CoolingDown() {
  cooling_ = true;
  onCoolDown = true;
  SetCircleColor(onCDColor);
  passedDuration = 0;
  while (onCoolDown) {
    // A CoolDown of 0 ends here on the first pass, before any wait.
    if (passedDuration >= CoolDown) {
      cooling_ = false;
      onCoolDown = false;
      SetCircleColor(CDCompletedColor);
      break;
    }
    passedDuration += engine::Time::SmoothedFrameTime();
    // With CoolDown at 2, half a second passed fills a quarter of the circle.
    if (engine::UIImage* circle = coolDownCircle.Get())
      circle->SetFillAmount(CoolDown > 0 ? passedDuration / CoolDown : 1);
    co_await engine::Wait::EndOfFrame();
  }
}

void GrapplerCoolDownHandler::EnterCD() {
  onCoolDown = true;
  SetCircleColor(onCDColor);
}

void GrapplerCoolDownHandler::ExitCD() {
  onCoolDown = false;
  SetCircleColor(CDCompletedColor);
}

void GrapplerCoolDownHandler::Describe(engine::Fields& f) {
  f("CoolDown", CoolDown);
  f("coolDownCircle", coolDownCircle);
  f("onCDColor", onCDColor);
  f("CDCompletedColor", CDCompletedColor);
}

void GrapplerCoolDownHandler::Validate(engine::FieldProblems& problems) const {
  if (CoolDown < 0) problems.push_back({"CoolDown", "a cooldown cannot be negative"});
}

}  // namespace game
