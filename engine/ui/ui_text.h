#pragma once
// UIText: one run of text in its element's rectangle.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/draw_list.h"

namespace engine {

class UIText : public Component {
 public:
  std::string text;
  float fontSize = 48;  // canvas units, the height of a line
  Color color;
  TextAlign alignment = TextAlign::Center;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;

  void SetText(const std::string& s) { text = s; }
  const std::string& Text() const { return text; }
};

}  // namespace engine
