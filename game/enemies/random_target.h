#pragma once
// Destinations for bystanders: a scene-wide list of points to wander to.
#include <vector>

#include "engine/core/engine.h"
#include "game/core/mono_singleton.h"

namespace game {

class RandomTarget : public MonoSingleton<RandomTarget> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> targetList;

  // A uniformly chosen entry; the list must not be empty.
  engine::Ref<engine::SceneObject> GetRandomTarget() const;

  void Describe(engine::Fields& f) override { f("targetList", targetList); }
};

}  // namespace game
