/*
 * Lists an image's fields by name, reports bad values without changing them, and clamps the fill
 * set from code.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>

#include "engine/ui/pictures.h"

namespace engine {

void UIImage::Describe(Fields& f) {
  f("picture", picture);
  f("color", color);
  f("fillMethod", fillMethod);
  f("fillAmount", fillAmount);
  f("catchesPointer", catchesPointer);
}

void UIImage::Validate(FieldProblems& problems) const {
  std::string reason;
  if (!Pictures::IsKnown(picture, &reason)) problems.push_back({"picture", reason});
  // Negated so that NaN, which fails both comparisons, is reported too.
  if (!(fillAmount >= 0 && fillAmount <= 1))
    problems.push_back({"fillAmount", "a fill amount must be within 0..1"});
}

void UIImage::SetFillAmount(float amount) {
  // Infinity gives 0, not 1; 1.5 gives 1.
  fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.f, 1.f) : 0.f;
}

}  // namespace engine
