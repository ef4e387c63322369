#pragma once
// The level's pools: at level start, `spawnCount` parked copies of each listed template; spawners
// take from here and the objects come back here when they are done.
#include <vector>

#include "engine/core/engine.h"
#include "game/core/level_pool.h"
#include "game/core/mono_singleton.h"

namespace game {

class PoolManager : public MonoSingleton<PoolManager>, public ILevelPool {
 public:
  std::vector<engine::TemplateRef> ObjectsToPool;
  int spawnCount = 1000;
  // Blood splashes made ready at level start for the pooled enemies: a splash shows for under a
  // second, and a thousand zombies pressing on the landmark lose about a hundred in that time.
  static constexpr int kSplashesReady = 128;
  // Spare copies of each template beyond the parked ones, for the moments that take more at
  // once than are parked (a wave's end pays a coin for every ally; zombies come while others
  // are still held, healed or fighting). Half a crowd covers every level of the campaign.
  static constexpr int Spares(int spawnCount) { return spawnCount <= 0 ? 0 : spawnCount / 2 + 4; }

  void OnCreate() override;
  // Starts every queue afresh, so nothing of the last level survives.
  void GeneratePoolForObjects();
  // Deactivates the object and parks it here; only objects that know their template are queued.
  void EnqueueObject(engine::SceneObject& obj) override;
  // A parked (or new) copy of a listed template, or null with a debug line for one not listed.
  engine::SceneObject* DequeueObject(const engine::TemplateRef& obj);
  bool Lists(const engine::TemplateRef& prefab) const;
  // How many zombies the pools make at the level's start, parked and spare, of every listed
  // template that is one: as many as can be on the ground at once before the pools grow.
  size_t EnemyCopies() const;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
