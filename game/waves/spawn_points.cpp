/*
 * Hands this object and its target to the spawner, then polls the HUD every frame until the game
 * has started and launches the first countdown once.
 */
#include "game/waves/spawn_points.h"

#include "game/core/hud.h"
#include "game/core/levels.h"
#include "game/waves/spawn_manager.h"

namespace game {

void SpawnPoints::OnCreate() {
  hud = engine::Scene::FindFirst<IHud>();
}

void SpawnPoints::OnStart() {
  SpawnManager* spawner = SpawnManager::Instance();
  if (!spawner) return;
  spawner->SpawnPointHolder = &object();
  spawner->EnemyTargetStructure = targetStructure;
  spawner->isUpgraded = false;
}

void SpawnPoints::OnFrameUpdate() {
  if (canSpawn) return;
  // A HUD placed after this object in the scene was not there yet at creation.
  if (!hud) hud = engine::Scene::FindFirst<IHud>();
  if (!hud || !hud->HasStartedGame()) return;
  SpawnManager* spawner = SpawnManager::Instance();
  if (!spawner) return;
  // Written before the countdown starts, because its routine checks the flag at once; false holds
  // an onboarding wave for up to 30 seconds.
  spawner->isUpgraded = engine::Scenes::ActiveIndex() != kClawChangeLevelScene;
  // Latched only after a spawner was found; until then the next frame tries again.
  canSpawn = true;
  spawner->CountAndSpawnNextWave();
}

void SpawnPoints::ValidateReferences(engine::FieldProblems& problems) const {
  if (!targetStructure)
    problems.push_back({"targetStructure", "the zombies need the landmark to walk to"});
}

}  // namespace game
