/*
 * Feeds the two control points to the LineRenderer every late frame, so the drawn line keeps up as
 * they move. Validation reports a missing renderer or point, and the frame update skips drawing
 * under the same conditions.
 */
#include "game/ui/guide_line.h"

#include "engine/effects/line_renderer.h"

namespace game {

void GuideLine::ValidateReferences(engine::FieldProblems& problems) const {
  if (!Get<engine::LineRenderer>())
    problems.push_back({"", "a guide line needs a LineRenderer on its object"});
  const engine::Transform& t = transform();
  if (t.ChildCount() == 0 || t.Child(0).ChildCount() < 2)
    problems.push_back({"",
                        "a guide line needs its two control points as the children of its "
                        "child 0 (the far one first)"});
}

void GuideLine::OnLateFrameUpdate() {
  auto* line = Get<engine::LineRenderer>();
  const engine::Transform& t = transform();
  if (!line || t.ChildCount() == 0 || t.Child(0).ChildCount() < 2) return;
  const engine::Transform& points = t.Child(0);
  line->SetPositionCount(2);
  // The indices cross over because the far point is stored first: child 1, the near one, becomes
  // the line's start.
  line->SetPosition(0, points.Child(1).Position());
  line->SetPosition(1, points.Child(0).Position());
}

}  // namespace game
