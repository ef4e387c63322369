/*
 * Gives UIText its named fields and its one check, on the font size.
 */
#include "engine/ui/ui_text.h"

namespace engine {

void UIText::Describe(Fields& f) {
  f("text", text);
  f("fontSize", fontSize);
  f("color", color);
  f("alignment", alignment);
}

void UIText::Validate(FieldProblems& problems) const {
  // Negated so that NaN is reported too.
  if (!(fontSize > 0)) problems.push_back({"fontSize", "a font size must be above 0"});
}

}  // namespace engine
