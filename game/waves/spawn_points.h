#pragma once
// Marks the object whose children are the spawn points, names the landmark the zombies walk to,
// and starts the level's first countdown once play has begun.
#include "engine/core/engine.h"

namespace game {

class IHud;

class SpawnPoints : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> targetStructure;  // the landmark
  engine::Ref<IHud> hud;
  bool canSpawn = false;  // the first countdown has been started

  void OnCreate() override;
  // Hands the spawner its spawn points and target, and holds its countdown until play starts.
  void OnStart() override;
  void OnFrameUpdate() override;

  void Describe(engine::Fields& f) override { f("targetStructure", targetStructure); }
  void ValidateReferences(engine::FieldProblems& problems) const override;
};

}  // namespace game
