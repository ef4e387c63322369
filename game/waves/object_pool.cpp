#include "game/waves/object_pool.h"

namespace game {

namespace {

// The level pools as one of the world's services.
class ObjectPoolQueues : public engine::Service {
 public:
  explicit ObjectPoolQueues(engine::World&) {}
  ObjectPool::Pool pool{/*grows=*/true};
};

// Gives a copy made for the pool room for the components a pooled object gains after it is made
// (the mark of its pool, a zombie's body on its first walk), so gaining them takes no heap in
// play.
void MakeRoomForGainedComponents(engine::SceneObject& copy) {
  constexpr size_t kGainedComponents = 2;
  copy.ReserveComponents(copy.ComponentCount() + kGainedComponents);
}

}  // namespace

ObjectPool::Pool& ObjectPool::Pools() {
  return engine::World::Require().GetService<ObjectPoolQueues>().pool;
}

void ObjectPool::MakeSpares(const engine::TemplateRef& prefab, size_t count) {
  if (!prefab) return;
  Pools().MakeReady(prefab.root->name, *prefab.root, count, [&](engine::SceneObject& copy) {
    MakeRoomForGainedComponents(copy);
    MarkPoolable(copy, prefab);
  });
}

void ObjectPool::Enqueue(const engine::TemplateRef& prefab, engine::SceneObject& obj) {
  if (prefab) Pools().Park(prefab.root->name, obj);
}

void ObjectPool::Reserve(const engine::TemplateRef& prefab, size_t count) {
  if (prefab) Pools().Reserve(prefab.root->name, count);
}

engine::SceneObject* ObjectPool::Dequeue(const engine::TemplateRef& prefab) {
  if (!prefab) return nullptr;
  engine::SceneObject* obj = Pools().TakeParked(prefab.root->name);
  if (!obj) obj = &CreateInactiveCopy(prefab);
  MarkPoolable(*obj, prefab);
  return obj;
}

engine::SceneObject& ObjectPool::CreateInactiveCopy(const engine::TemplateRef& prefab,
                                                    engine::Transform* parent) {
  // The level pools grow, so a copy is always made.
  return *Pools().MakeCopy(prefab.root->name, *prefab.root, engine::World::Require(), parent,
                           MakeRoomForGainedComponents);
}

IPoolable& ObjectPool::MarkPoolable(engine::SceneObject& obj, const engine::TemplateRef& prefab) {
  IPoolable* poolable = obj.Get<IPoolable>();
  if (!poolable) poolable = &obj.Add<Poolable>();
  poolable->SetPoolReferancePrefab(prefab);
  return *poolable;
}

}  // namespace game
