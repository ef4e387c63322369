/*
 * Steps a shown fill toward its target and writes it to an image's fill amount. The frame update
 * feeds Advance, which clamps the target again because the field is public and can be set without
 * the setter.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_image.h"

namespace engine {

namespace {
float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
}  // namespace

void ProgressBar::Describe(Fields& f) {
  f("targetFill", targetFill);
  f("speed", speed);
  f("fillImage", fillImage);
}

void ProgressBar::Validate(FieldProblems& problems) const {
  if (!(targetFill >= 0 && targetFill <= 1))
    problems.push_back({"targetFill", "a fill must be within 0..1"});
  if (!(speed > 0)) problems.push_back({"speed", "the speed must be above 0"});
}

UIImage* ProgressBar::Image() const {
  if (UIImage* i = fillImage.Get()) return i;
  return Get<UIImage>();
}

void ProgressBar::OnEnable() {
  // Only the first enabling jumps to the target; a bar switched off and on again resumes from the
  // value it had reached.
  if (!initialised_) {
    initialised_ = true;
    displayed_ = Clamp01(targetFill);
  }
  if (UIImage* i = Image()) i->SetFillAmount(displayed_);
}

void ProgressBar::OnFrameUpdate() {
  Advance(Time::UnscaledFrameTime());
}

void ProgressBar::SetTargetFill(float fill) {
  targetFill = Clamp01(fill);
}

void ProgressBar::SetFillImmediately(float fill) {
  targetFill = displayed_ = Clamp01(fill);
  initialised_ = true;
  if (UIImage* i = Image()) i->SetFillAmount(displayed_);
}

void ProgressBar::Advance(float dt) {
  float target = Clamp01(targetFill);
  float step = speed * std::max(dt, 0.f);
  // Lands exactly instead of overshooting. At speed 1.5 and dt 0.1 the step is 0.15: 0.9 goes to
  // 1, 0.5 to 0.65.
  if (std::abs(target - displayed_) <= step)
    displayed_ = target;
  else
    displayed_ += target > displayed_ ? step : -step;
  if (UIImage* i = Image()) i->SetFillAmount(displayed_);
}

}  // namespace engine
