#pragma once
// An ally's own mark beyond its colour: the bandage and cross of a healed zombie, shown while
// the figure it sits on is on the ally layer and hidden in every other role. It only looks: the
// mark has no collider and the figure's state is read, never changed.
#include "engine/core/engine.h"

namespace game {

class AllyMark : public engine::Component {
 public:
  // The mark's tree, a child of the figure.
  engine::Ref<engine::SceneObject> mark;

  bool Shown() const;

  void OnCreate() override;
  void OnLateFrameUpdate() override;
  void Describe(engine::Fields& f) override { f("mark", mark); }
  void ValidateReferences(engine::FieldProblems& problems) const override;
};

}  // namespace game
