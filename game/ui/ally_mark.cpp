/*
 * Compares the figure's layer with the ally layer late in each frame and switches the mark only
 * when the two disagree, so a change of role needs no event to be noticed.
 */
#include "game/ui/ally_mark.h"

#include "game/core/layers.h"

namespace game {

bool AllyMark::Shown() const {
  const engine::SceneObject* m = mark.Get();
  return m && m->ActiveSelf();
}

void AllyMark::OnCreate() {
  if (engine::SceneObject* m = mark.Get()) m->SetActive(false);
}

void AllyMark::OnLateFrameUpdate() {
  engine::SceneObject* m = mark.Get();
  if (!m) return;
  bool ally = object().layer() == kAllyLayer;
  if (m->ActiveSelf() != ally) m->SetActive(ally);
}

void AllyMark::ValidateReferences(engine::FieldProblems& problems) const {
  if (!mark) problems.push_back({"mark", "an ally mark needs the mark it shows"});
}

}  // namespace game
