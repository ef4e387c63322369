#pragma once
// UIImage: a picture in a colour, optionally partly filled (a health bar, a cooldown ring).
#include <string>

#include "engine/core/component.h"
#include "engine/ui/draw_list.h"

namespace engine {

class UIImage : public Component {
 public:
  std::string picture = "rectangle";
  Color color;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  // Presses on it stop here: they press buttons under it or nothing, never the joystick.
  bool catchesPointer = false;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  // Clamped to 0..1 (game code may pass a durability fraction below zero).
  void SetFillAmount(float amount);
  float FillAmount() const { return fillAmount; }
  void SetColor(const Color& c) { color = c; }
  void SetPicture(const std::string& name) { picture = name; }
  void SetCatchesPointer(bool catches) { catchesPointer = catches; }
};

}  // namespace engine
