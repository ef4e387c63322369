#pragma once
// Draws the guide line: the LineRenderer on the same object runs through its two control points
// (child 0 and child 1 of the object's child 0), from the one near the hero to the far one.
#include "engine/core/engine.h"

namespace game {

class GuideLine : public engine::Component {
 public:
  void ValidateReferences(engine::FieldProblems& problems) const override;
  void OnLateFrameUpdate() override;
};

}  // namespace game
