#include "game/waves/pool_manager.h"

#include <algorithm>

#include "engine/effects/effect_pool.h"
#include "engine/physics/physics.h"
#include "game/core/game_events.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/waves/object_pool.h"
#include "game/waves/spawn_manager.h"

namespace game {

void PoolManager::OnCreate() {
  GeneratePoolForObjects();
}

void PoolManager::GeneratePoolForObjects() {
  ObjectPool::Pools().Clear();
  // The physics makes room for a full crowd now rather than growing in the middle of a wave.
  // The spare copies walk too, each with a body of its own.
  engine::World::Require().GetService<engine::PhysicsWorld>().Reserve(spawnCount +
                                                                      Spares(spawnCount) + 64);
  // Each zombie on the ground listens for the wave's end, the pooled ones and any made beyond.
  GameEvents::Current().OnWaveCleared.Reserve(GameEvents::Current().OnWaveCleared.Count() +
                                              2 * static_cast<size_t>(std::max(spawnCount, 0)) +
                                              32);
  for (const engine::TemplateRef& prefab : ObjectsToPool) {
    if (!prefab) continue;
    // The queue holds the whole pool when every copy is parked.
    // The spare copies come back to the queue too.
    ObjectPool::Reserve(prefab, static_cast<size_t>(std::max(spawnCount, 0) + Spares(spawnCount)));
    for (int i = 0; i < spawnCount; ++i) {
      // Made inactive and in place, so filling the pool runs no hook of the pooled objects.
      engine::SceneObject& copy = ObjectPool::CreateInactiveCopy(prefab, &transform());
      ObjectPool::MarkPoolable(copy, prefab);
      ObjectPool::Enqueue(prefab, copy);
    }
    ObjectPool::MakeSpares(prefab, static_cast<size_t>(Spares(spawnCount)));
    // Every pooled enemy splashes blood when it dies, often many at once in a crowd: their
    // splashes are ready too.
    if (auto* machine = prefab.root->Get<EnemyStateMachine>(); machine && machine->bloodParticle)
      engine::World::Require().GetService<engine::EffectPool>().Prepare(
          machine->bloodParticle, std::min(spawnCount + Spares(spawnCount), kSplashesReady));
  }
}

void PoolManager::EnqueueObject(engine::SceneObject& obj) {
  if (IPoolable* poolable = obj.Get<IPoolable>()) {
    ObjectPool::Enqueue(poolable->PoolReferancePrefab(), obj);
  }
  obj.SetActive(false);
  obj.transform().SetParent(&transform(), true);
}

bool PoolManager::Lists(const engine::TemplateRef& prefab) const {
  return prefab &&
         std::find(ObjectsToPool.begin(), ObjectsToPool.end(), prefab) != ObjectsToPool.end();
}

size_t PoolManager::EnemyCopies() const {
  const size_t each = static_cast<size_t>(std::max(spawnCount, 0) + Spares(spawnCount));
  size_t copies = 0;
  for (const engine::TemplateRef& prefab : ObjectsToPool)
    if (prefab && prefab.root->Get<EnemyStateMachine>()) copies += each;
  return copies;
}

engine::SceneObject* PoolManager::DequeueObject(const engine::TemplateRef& obj) {
  if (Lists(obj)) return ObjectPool::Dequeue(obj);
  engine::Log::Debug(obj ? obj.root->name : std::string("null"),
                     " does not exist in std::vector<engine::TemplateRef> list.");
  return nullptr;
}

void PoolManager::Describe(engine::Fields& f) {
  f("ObjectsToPool", ObjectsToPool);
  f("spawnCount", spawnCount);
}

void PoolManager::Validate(engine::FieldProblems& problems) const {
  for (size_t i = 0; i < ObjectsToPool.size(); ++i) {
    if (!ObjectsToPool[i]) {
      problems.push_back(
          {"ObjectsToPool/" + std::to_string(i), "a pooled template cannot be null"});
    }
  }
  if (spawnCount < 0) problems.push_back({"spawnCount", "a count cannot be negative"});
}

}  // namespace game
